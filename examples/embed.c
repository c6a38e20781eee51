/* Embedding the engine from plain C: evaluate a text, report a failure,
 * parse once to run many times, read a host variable and call a host
 * function from an expression. */
#include <stdio.h>

#include <YXYaxenAPI.h>

/* Host function behind the operator sumsq(a, b): reads its two operands and
 * sets its result; returning 0 means no error. */
static long SumOfSquares(unsigned long long ullOperator)
{
    double dA = yxGetNumParm(ullOperator, 0);
    double dB = yxGetNumParm(ullOperator, 1);
    return yxSetNumResult(ullOperator, dA * dA + dB * dB);
}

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
    int iFailures = dValue == 12.0 ? 0 : 1;

    /* A host variable: the engine reads x from the host's own memory, so a
     * kept expression sees every change without a call. */
    double dX = 0.0;
    if (!yxLinkNumVar('G', "x", &dX))
        return 1;
    unsigned long long ullSquare = yxParseExp("x * x + 1");
    for (dX = 1.0; dX <= 3.0; dX += 1.0)
        printf("x = %g: x * x + 1 = %g\n", dX, yxEvalExpHndlToNum(ullSquare));
    dX = 4.0;
    iFailures += yxEvalExpHndlToNum(ullSquare) == 17.0 ? 0 : 1;
    yxDeleteExp(ullSquare);

    /* A host function as an operator taking two numbers. */
    if (yxLinkCallbackOp('G', "sumsq", "prefix", "number", "number a, number b", NULL, SumOfSquares) != 0)
        return 1;
    dValue = yxEvalExpStrToNum("sumsq(3, x)");
    printf("sumsq(3, x) = %g\n", dValue);
    iFailures += dValue == 25.0 ? 0 : 1;

    yxUnloadYaxen();
    return iFailures;
}
