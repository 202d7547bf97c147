/* Command lines: a command letter alone, or the letter, a space and a payload. */
#ifndef MOVRA_MODEM_COMMAND_LINE_H
#define MOVRA_MODEM_COMMAND_LINE_H

#include "movra_modem.h"

namespace movra_modem_internal {

/* Message class whose text is a command line. */
static const uint8_t MSG_CLASS_COMMAND = 2;

int is_command_letter(char c);

} // namespace movra_modem_internal

#endif
