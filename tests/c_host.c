/* A C host: the public header must compile as C, and the shared library must
 * evaluate through its C-linkage functions alone. */
#include <stdio.h>
#include <string.h>

#include "YXYaxenAPI.h"

static int failures;

static void check(int ok, const char* what)
{
    if (!ok) {
        fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

int main(void)
{
    check(yxLoadYaxen(), "yxLoadYaxen");
    check(yxInitialize(), "yxInitialize");
    check(yxVersion() == 2.5, "yxVersion is 2.5");
    check(yxEvalExpStr("1+2*3") == 'N', "1+2*3 is a number");
    check(yxGetLastNumResult() == 7.0, "1+2*3 is 7");
    check(yxEvalExpStrToNum("2^10") == 1024.0, "2^10 is 1024");
    check(strcmp(yxCheckExp("(1+2)*3"), "(1+2) *3") == 0, "reverted text");
    check(yxUnloadYaxen(), "yxUnloadYaxen");
    if (failures == 0)
        printf("c host: all checks passed\n");
    return failures == 0 ? 0 : 1;
}
