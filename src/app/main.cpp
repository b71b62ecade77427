#include "app/application.h"
#include "app/program.h"
#include "app/registerwindows.h"
#include "app/windowregistry.h"
#include "framework/registerwindows.h"

int main(int argc, char **argv)
{
    Application app(argc, argv);
    // Every subsystem library names the windows its menu items open.
    app::registerWindows(windowRegistry());
    framework::registerWindows(windowRegistry());
    Program program;
    return program.run(app);
}
