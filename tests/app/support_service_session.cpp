// The controller tests' local web service with its test certificate, built for the window tests too.
#include "../controller/support_service_session.cpp"
