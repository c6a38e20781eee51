/* Embedding the engine from plain C: evaluate a text, report a failure,
 * and parse once to run many times. */
#include <stdio.h>

#include <YXYaxenAPI.h>

int main(void)
{
    if (!yxLoadYaxen() || !yxInitialize())
        return 1;

    /* One-shot evaluation: the result letter says which getter to use. */
    printf("1 + 2 * 3 = %g\n", yxEvalExpStrToNum("1 + 2 * 3"));

    /* A failure leaves the previous result in place; the error id and its
     * text say what went wrong. */
    yxEvalExpStr("(1 + 2");
    printf("\"(1 + 2\" fails: error %ld, %s\n", yxGetLastErrorID(), yxGetLastErrorText());

    /* Parse once, evaluate many times by handle. */
    unsigned long long ullSum = yxParseExp("last + 1");
    double dValue = 0.0;
    for (int i = 0; i < 5; i++)
        dValue = yxEvalExpHndlToNum(ullSum);
    printf("last + 1, five times from 7: %g\n", dValue);
    yxDeleteExp(ullSum);

    yxUnloadYaxen();
    return dValue == 12.0 ? 0 : 1;
}
