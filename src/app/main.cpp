/*
 * Starts the application: each subsystem registers the windows its menu items open in the shared
 * window registry, and the account-set seams are installed on the main window's default seams.
 * Program::run then takes over, and its result becomes the exit code.
 */
#include "app/application.h"
#include "app/program.h"
#include "app/registerwindows.h"
#include "app/startseams.h"
#include "app/windowregistry.h"
#include "basedata/registerwindows.h"
#include "framework/registerwindows.h"

int main(int argc, char **argv)
{
    Application app(argc, argv);
    // Every subsystem library names the windows its menu items open.
    app::registerWindows(windowRegistry());
    framework::registerWindows(windowRegistry());
    basedata::registerWindows(windowRegistry());
    installAccountSetSeams(TfrmMain::defaultSeams());
    Program program;
    return program.run(app);
}
