// The desktop program: start-up, the main window's event loop and the answer to SIGINT,
// SIGTERM and SIGHUP.
#pragma once

#include <functional>

namespace sigap {

class TFrmPrincipalXMLRO;

// Runs the desktop program and returns its exit status. shown, when given, is called once
// the main window is on screen and before the event loop starts.
int runDesktop(int argc, char **argv, const std::function<void(TFrmPrincipalXMLRO &)> &shown = {});

// The usage text of "sigap-ro --help".
const char *desktopUsage();

} // namespace sigap
