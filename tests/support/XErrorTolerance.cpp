// The framework installs its forgiving X error handler only in stand-alone
// applications. A test program that opens windows (popup menus, components on the
// desktop) under a bare virtual X server would otherwise be killed by Xlib's default
// handler over harmless errors such as a property change naming atom 0.
#include <X11/Xlib.h>

namespace
{
int ignoreXErrors (Display*, XErrorEvent*) { return 0; }

const bool installed = [] {
    XSetErrorHandler (ignoreXErrors);
    return true;
}();
} // namespace
