/* A static library of the project's own, compiled as the modules it goes into are. */
#include <windows.h>

#include "greeting.h"

LPCTSTR Greeting(void)
{
    return TEXT("Hello from outside");
}
