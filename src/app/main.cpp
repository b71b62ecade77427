#include "app/application.h"
#include "app/program.h"
#include "app/registerwindows.h"
#include "app/startseams.h"
#include "app/windowregistry.h"

int main(int argc, char **argv)
{
    Application app(argc, argv);
    // Every subsystem library names the windows its menu items open.
    app::registerWindows(windowRegistry());
    installAccountSetSeams(TfrmMain::defaultSeams());
    Program program;
    return program.run(app);
}
