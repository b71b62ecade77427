/*
 * Holds the program title and the login context, created on first use.
 */
#include "app/logincontext.h"

QString ProgramTitle;

LoginContext &loginContext()
{
    static LoginContext ctx;
    return ctx;
}
