#include "app/application.h"
#include "app/program.h"

int main(int argc, char **argv)
{
    Application app(argc, argv);
    Program program;
    return program.run(app);
}
