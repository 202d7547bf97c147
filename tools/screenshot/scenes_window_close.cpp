// Screenshot scenes of the question asked before closing with unpublished contacts.
#include "close_confirmation.h"
#include "scene_registry.h"
#include "window_texts.h"

MOVRA_SCREENSHOT_SCENE("close-question", 520, 200)
{
    return new CloseConfirmation(closeQuestion(4, false));
}

MOVRA_SCREENSHOT_SCENE("close-question-relogin", 520, 200)
{
    return new CloseConfirmation(closeQuestion(1, true));
}
