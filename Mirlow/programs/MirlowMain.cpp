// mirlow: the Tarnwick update manager. "--register" installs its session-bus activation file,
// "--unregister" removes it; both end the program without a window.
#include "MirlowApp.h"

int main(int argc, char** argv)
{
    return CMirlowApp().Run(argc, argv);
}
