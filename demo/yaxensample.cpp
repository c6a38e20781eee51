// yaxensample: a console menu that shows the engine's exported functions at
// work. It calls nothing but the exported yx functions.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string>

#include <unistd.h>

#include "YXYaxenAPI.h"

namespace {

// Size of each path buffer SDataFile uses; snprintf cuts a longer path short, and the checks there
// catch that case.
constexpr size_t kPathSize = 4096;
// Divides clock() tick differences into seconds in MIPS and is printed as the clock rate; for
// example, 2,000,000 ticks count as 2 seconds.
constexpr double kClockRate = 1000000.0;  // the rate the figures are computed with
// 2000 × 2000 gives 4,000,000 pairs per timed loop, the iteration count MIPS assumes.
constexpr int kTimingSide = 2000;         // x and y each run from 2000 down to 1

// Cumulative timing figures, summed over every run of the timing test.
double dTBaselineMIPS = 0.0;
// Each figure is divided by lTTestRuns when printed, so the "Cummulative" rows show averages over
// all runs.
double dTBaselineWCallMIPS = 0.0;
double dTParserInnerMIPS = 0.0;
double dTParserOuterMIPS = 0.0;
// Counts completed timing tests; it is raised before the averages are printed, so the divisor is
// at least 1.
long lTTestRuns = 0;

// Set when standard input has ended: every later read gives an empty line.
bool bInputEnded = false;

// A text the engine returns as null prints as nothing.
void PrintText(const char* szText)
{
    // fputs must not be given null, so a missing text is skipped rather than printed.
    if (szText != nullptr)
        std::fputs(szText, stdout);
}

// The caller's note comes first, then the engine's last error text, then a blank line.
void PrintFailureNote(const char* szNote)
{
    std::fputs(szNote, stdout);
    PrintText(yxGetLastErrorText());
    std::fputs("\r\n\n", stdout);
}

// A data file's path: "./" and its name when the working directory holds it,
// else the file of that name beside the program itself (the build copies the
// data files there), else "./" and the name, so a failure names the usual place.
struct SDataFile
{
    // Always NUL-terminated, because snprintf terminates and the memcpy below copies the
    // terminator as well.
    char szPath[kPathSize];

    explicit SDataFile(const char* szName)
    {
        // Every early return below leaves this "./" default in place.
        std::snprintf(szPath, sizeof szPath, "./%s", szName);
        if (access(szPath, R_OK) == 0)
            return;
        char szProgram[kPathSize];
        // readlink appends no terminator and reports only how many bytes it wrote, so a length
        // that fills the buffer may be a cut path and is rejected.
        const ssize_t nLength = readlink("/proc/self/exe", szProgram, sizeof szProgram);
        if (nLength <= 0 || static_cast<size_t>(nLength) >= sizeof szProgram)
            return;  // unknown, or cut short
        szProgram[nLength] = '\0';
        char* pszSlash = std::strrchr(szProgram, '/');
        if (pszSlash == nullptr)
            return;
        // Keeps the directory with its trailing slash; for example, "/opt/demo/yaxensample"
        // becomes "/opt/demo/".
        pszSlash[1] = '\0';
        char szBeside[kPathSize];
        const int iLength = std::snprintf(szBeside, sizeof szBeside, "%s%s", szProgram, szName);
        // The path beside the program replaces the default only when it fits and is readable; the
        // +1 copies its terminator.
        if (iLength > 0 && static_cast<size_t>(iLength) < sizeof szBeside && access(szBeside, R_OK) == 0)
            std::memcpy(szPath, szBeside, static_cast<size_t>(iLength) + 1);
    }
};

}  // namespace

// Prints the prompt and reads one whole line, of any length, without its
// line feed; returns its text.
const char* GetInputString(std::string& sLine)
{
    // The buffer is reused, so text left from an earlier call must go.
    sLine.clear();
    std::fputs("> ", stdout);
    std::fflush(stdout);
    for (;;) {
        // Reads one character at a time so a line of any length fits; a carriage return is kept in
        // the text, which is why callers test for "\r".
        const int c = std::getchar();
        if (c == EOF) {
            // Whatever was read before the end is still returned, and later calls return an empty
            // line at once.
            bInputEnded = true;
            break;
        }
        if (c == '\n')
            break;
        sLine.push_back(static_cast<char>(c));
    }
    // The pointer stays valid only until sLine is next changed.
    return sLine.c_str();
}

namespace {

bool IsEndOfLoop(const char* szLine)
{
    // A lone "\r" is what a blank line ending in CR LF becomes, because the CR is kept.
    return szLine[0] == '\0' || std::strcmp(szLine, "\r") == 0 || szLine[0] == '\\';
}

// Reads lines and evaluates each until an empty line, a lone CR or a backslash;
// the end of input reads as an empty line (a last line without its line feed is
// still evaluated first). beforeEach runs before every line is read.
template <class TBefore>
void LineLoop(TBefore beforeEach)
{
    std::string sLine;
    for (;;) {
        // beforeEach runs before the prompt, so anything it switches applies to the line read
        // next.
        beforeEach();
        const char* szLine = GetInputString(sLine);
        if (IsEndOfLoop(szLine))
            break;
        std::fputs("  ", stdout);
        PrintText(yxEvalExpStrToStr(szLine));
        std::fputs("\n", stdout);
        // The error is checked after printing, so a failed line shows its result text and then the
        // engine's error text.
        if (yxGetLastErrorID() != 0) {
            PrintText(yxGetLastErrorText());
            std::fputs("\n", stdout);
        }
        std::fflush(stdout);
    }
}

void LineLoop()
{
    // An empty action gives the plain read-and-evaluate loop.
    LineLoop([] {});
}

}  // namespace

// Takes the engine's error callback and does nothing with it.
void MyErrorCallback(long) {}

long MyExternalFunction(unsigned long long ullHandle)
{
    // Read as a host would, though only the boolean is used.
    (void)yxGetParmSig(ullHandle);
    (void)yxGetNumParm(ullHandle, 0);
    (void)yxGetRealParm(ullHandle, 0);
    (void)yxGetImagParm(ullHandle, 0);
    (void)yxGetStrParm(ullHandle, 1);
    // The third parameter (index 2) becomes the boolean result; returning 0 reports that the call
    // completed.
    yxSetBoolResult(ullHandle, yxGetBoolParm(ullHandle, 2));
    return 0;
}

long MyOtherExternalFunction(unsigned long long ullHandle)
{
    // The result is the first parameter divided by the second.
    yxSetNumResult(ullHandle, yxGetNumParm(ullHandle, 0) / yxGetNumParm(ullHandle, 1));
    return 0;
}

// The same formula the engine evaluates in TimingTest, in radians; for x=3 and y=4, sqrt gives 5,
// sin(5)·255 is about −244.5, and fabs makes it 244.5.
double DoTestExpression(double dX, double dY) { return std::fabs(std::sin(std::sqrt(dX * dX + dY * dY)) * 255); }

void CommandLine()
{
    // The radix mark, implied multiplication and other settings are made after clearing and around
    // creating RadixTest, the pattern ContextDemo also uses for its private contexts.
    yxClearContext();
    yxSetRadixMark('P');
    yxSetAllowImpliedMult(false);
    yxCreatePrivateContext("RadixTest");
    yxSetContext("RadixTest", false);
    yxSetCoordinateFormat('P');
    yxSetAngleUnit('D');
    yxSetDefaultVariableScope('G');
    yxSetFormattedResultPrecisionLimit(7);
    yxSetErrorCallback(MyErrorCallback);

    std::string sLine;
    for (;;) {
        const char* szLine = GetInputString(sLine);
        // Unlike IsEndOfLoop, any line that begins with a CR ends this loop, not only a lone CR.
        if (szLine[0] == '\r' || szLine[0] == '\0' || szLine[0] == '\\')
            break;
        std::fputs("  ", stdout);
        PrintText(yxAnnotateExp(szLine));
        std::fputs("\n\n  ", stdout);
        PrintText(yxEvalExpStrToStr(szLine));
        std::fputs("\n", stdout);
        // On error the text is followed by the parse index the engine reports; otherwise
        // yxCheckExp's text is printed.
        if (yxGetLastErrorID() != 0) {
            PrintText(yxGetLastErrorText());
            std::printf("\n%ld\n", yxGetLastParseIndex());
        } else {
            std::fputs("  ", stdout);
            PrintText(yxCheckExp(szLine));
            std::fputs("\n", stdout);
        }
        std::fflush(stdout);
        // The callback set before the loop is cleared after the first line, so only that line is
        // evaluated with it.
        yxClearErrorCallback();
    }
    // Clearing here as well covers leaving the loop before any line was read.
    yxClearErrorCallback();
    yxClearContext();
    yxDestroyPrivateContext("RadixTest");
    // yxReset follows destroying the context, ending the command line with the engine reset.
    yxReset();
}

void CallbackDemo()
{
    yxCreatePublicContext("CallbackDemo");
    // A result of 0 from yxSetContext is treated as failure; the demo still goes on.
    if (yxSetContext("CallbackDemo", false) == 0)
        PrintFailureNote("Failed to set Yaxen context.\r\n");
    // xfunc's parameters match what MyExternalFunction reads: a number at index 0, a string at
    // index 1 and a boolean at index 2.
    yxLinkCallbackOp('G', "xfunc", "prefix", "boolean", "number first, string second, boolean third", "/",
                     MyExternalFunction);
    yxLinkCallbackOp('G', "yfunc", "prefix", "number", "number first, number second", "^", MyOtherExternalFunction);
    // zfunc is written in the engine's own expression language rather than linked to host code;
    // any nonzero result means it was not defined.
    if (yxDefineExpOp('G', "zfunc", "prefix", "number", "number first, number second", "/", "first^second") != 0)
        PrintFailureNote("Failed to load external operator.\r\n");
    LineLoop();
    yxDestroyPublicContext("CallbackDemo");
}

void ExternalVariableTest()
{
    // Host storage bound to engine variables for the length of the demonstration.
    double dFester = 14.0;
    // Each element holds 100i+10j+k, so its value shows its own indices; for example, [1][2][0]
    // holds 120.
    double dOohBaby[3][3][3];
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            for (int k = 0; k < 3; k++)
                dOohBaby[i][j][k] = 100.0 * i + 10.0 * j + k;
    double dFrodo[2] = {22.0, -31.0};
    double dSauron[2][2][2] = {{{2000.0, -3000.0}, {0.0, 0.0}}, {{0.0, 0.0}, {0.0, 0.0}}};
    // Sixteen strings of 256 characters, static so the 4 KB stays off the stack; the memset
    // empties every string on each run.
    static char szGimli[16][256];
    std::memset(szGimli, 0, sizeof szGimli);

    yxCreatePublicContext("ExtVarTstContext");
    yxSetContext("ExtVarTstContext", false);

    yxSetNumVar('G', "wazoo", 13.0);  // never created: fails
    yxLinkNumVar('G', "fester", &dFester);
    // Across these calls a dimension count comes first, then that many sizes or indices, with -1
    // in the unused places; this matches the host shapes, such as 3,3,3,3 for the 3×3×3 dOohBaby
    // and 256,1,16 for szGimli's 16 strings of 256 characters.
    yxCreateNumArray('G', "hodaddy", 2, 2, 2, -1, -1, -1, -1);
    yxSetNumArrayElement('G', "hodaddy", 1959.05, 2, 0, 1, -1, -1, -1, -1);
    yxSetNumArrayElement('G', "hodaddy", 1958.05, 2, 1, 0, -1, -1, -1, -1);
    yxLinkNumArray('G', "oohbaby", &dOohBaby[0][0][0], 3, 3, 3, 3, -1, -1, -1);
    yxSetRealVar('G', "bilbo", 111.0);  // never created: fails
    yxSetImagVar('G', "bilbo", -37.2);
    yxLinkComplexVar('G', "frodo", dFrodo);
    yxCreateComplexArray('G', "gandalf", 2, 2, 2, -1, -1, -1, -1);
    yxSetComplexArrayElement('G', "gandalf", 1959.05, 14.0, 2, 0, 1, -1, -1, -1, -1);
    yxSetRealArrayElement('G', "gandalf", 1958.05, 2, 1, 0, -1, -1, -1, -1);
    yxSetImagArrayElement('G', "gandalf", 1.0, 2, 1, 0, -1, -1, -1, -1);
    yxLinkComplexArray('G', "sauron", &dSauron[0][0][0], 2, 2, 2, -1, -1, -1, -1);
    yxSetBoolVar('G', "gollum", true);  // never created: fails
    yxLinkStrArray('G', "gimli", &szGimli[0][0], 256, 1, 16, -1, -1, -1, -1, -1);
    yxCreateStrArray('G', "pippin", 32, 1, 10, -1, -1, -1, -1, -1);
    yxSetStrArrayElement('G', "pippin", "merry", 1, 4, -1, -1, -1, -1, -1);
    yxCreateStrVar('C', "samwise", 256, nullptr);

    // Read back and ask about names; the answers are not shown.
    (void)yxGetNumVarValue('G', "fester");
    (void)yxGetNumArrayElement('G', "hodaddy", 2, 0, 1, -1, -1, -1, -1);
    double dReal = 0.0, dImag = 0.0;
    (void)yxGetComplexVarValue('G', "frodo", &dReal, &dImag);
    (void)yxGetStrArrayElement('G', "pippin", 1, 4, -1, -1, -1, -1, -1);
    (void)yxDeleteVar('G', "bilbo");
    (void)yxIsVar('G', "fester");
    (void)yxGetVarType('G', "gandalf");

    LineLoop();
    // The context is destroyed before returning, while the linked locals dFester, dOohBaby, dFrodo
    // and dSauron still exist.
    yxDestroyPublicContext("ExtVarTstContext");
}

void RecursiveDemo()
{
    yxCreatePublicContext("RecurseContext");
    yxSetContext("RecurseContext", false);

    const char* szFact = "if (x>0) then return (x * fact( x-1 )); else return 1; end";
    const char* szFactA = "if (x>0) then return (x * factb( x-1 )); else return 1; end";
    const char* szFactB = "if (x>0) then return (x * facta( x-1 )); else return 1; end";
    // facta and factb are both declared before either body is read, so each body can call the
    // other; && stops at the first nonzero result.
    const bool bLoaded = yxDefineExpOp('G', "fact", "prefix", "number", "number x", "sin", nullptr) == 0 &&
                         yxDefineExpOpStr('G', "fact", szFact) == 0 &&
                         yxDefineExpOp('G', "facta", "prefix", "number", "number x", "sin", nullptr) == 0 &&
                         yxDefineExpOp('G', "factb", "prefix", "number", "number x", "sin", nullptr) == 0 &&
                         yxDefineExpOpStr('G', "facta", szFactA) == 0 && yxDefineExpOpStr('G', "factb", szFactB) == 0;
    if (!bLoaded) {
        PrintFailureNote("Failed to load recursive operator.\r\n");
    } else {
        // Both give 6! = 720, once by self-recursion and once through the facta–factb alternation.
        for (const char* szText : {"fact( 6 )", "facta( 6 )"}) {
            const unsigned long long ullHandle = yxParseExp(szText);
            // A handle of 0 means parsing failed; the error check below still runs and prints why.
            if (ullHandle != 0) {
                std::fputs("  ", stdout);
                PrintText(yxEvalExpHndlToStr(ullHandle));
                std::fputs("\r\n", stdout);
            }
            if (yxGetLastErrorID() != 0) {
                PrintText(yxGetLastErrorText());
                std::fputs("\r\n\n", stdout);
            }
            std::fflush(stdout);
        }
    }
    // The operators are deleted whether or not loading succeeded.
    yxDeleteOp('G', "fact");
    yxDeleteOp('G', "facta");
    yxDeleteOp('G', "factb");
    yxDestroyPublicContext("RecurseContext");
}

void ContextDemo()
{
    // Each context gets the settings made after the last yxClearContext before it is created:
    // FirstContext with implied multiplication off and output base 'D', SecondContext with it on
    // and output base 'H'.
    yxClearContext();
    yxSetAllowImpliedMult(false);
    yxSetOutputBase('D');
    yxCreatePrivateContext("FirstContext");
    yxClearContext();
    yxSetAllowImpliedMult(true);
    yxSetOutputBase('H');
    yxCreatePrivateContext("SecondContext");

    bool bFirst = true;
    // Switches before every prompt, so lines alternate between the two contexts, starting with
    // FirstContext.
    LineLoop([&bFirst] {
        yxSetContext(bFirst ? "FirstContext" : "SecondContext", false);
        bFirst = !bFirst;
    });
    yxDestroyPrivateContext("FirstContext");
    yxDestroyPrivateContext("SecondContext");
}

void SelectDemo()
{
    yxCreatePublicContext("SelectContext");
    yxSetContext("SelectContext", false);
    const SDataFile select("select.yxo");
    // SDataFile looks for select.yxo in the working directory and then beside the program.
    if (yxReadExpOp('G', "stepfunc", "prefix", "number", "number x", "sin", select.szPath) != 0)
        PrintFailureNote("Failed to load STEPFUNC operator.\r\n");
    LineLoop();
    yxDestroyPublicContext("SelectContext");
}

namespace {

// Millions of iterations per second for 4,000,000 iterations over the ticks
// between two clock readings, counted as at least one tick so a fast machine
// never divides by zero.
double MIPS(clock_t start, clock_t end)
{
    // Counts at least one tick, so the division never divides by zero and the figure stays finite.
    double dTicks = static_cast<double>(end - start);
    if (dTicks < 1.0)
        dTicks = 1.0;
    // For example, 2,000,000 ticks are 2 seconds, and 4,000,000 / 2 / 1,000,000 gives 2 MIPS.
    return 4000000.0 / (dTicks / kClockRate) / 1000000.0;
}

// Runs step(x, y) for x and y each from 2000 down to 1 and returns its MIPS.
template <class TStep>
double TimePairs(TStep step)
{
    const clock_t start = std::clock();
    for (int x = kTimingSide; x >= 1; x--)
        for (int y = kTimingSide; y >= 1; y--)
            step(x, y);
    // Both clock readings bracket only the loops.
    return MIPS(start, std::clock());
}

// dWhole always comes from MIPS, which is positive, so the division is defined.
double Percent(double dPart, double dWhole) { return 100.0 * dPart / dWhole; }

void PrintTimingRows(const char* szTitle, double dInner, double dOuter, double dBaseline, double dWithCall)
{
    const char* szB17 = "                 ";
    std::printf("%s\tMIPS      |\t%g\t\t%g\n", szTitle, dInner, dOuter);
    std::printf("%s\t----------+\n", szB17);
    // Engine figures as percentages of the C++ ones; for example, 3 MIPS against a 60 MIPS
    // baseline prints 5%.
    std::printf("   Baseline:     \t%g\t\t%g%%\t%g%%\n", dBaseline, Percent(dInner, dBaseline),
                Percent(dOuter, dBaseline));
    std::printf("     w/call:     \t%g\t\t%g%%\t%g%%\n", dWithCall, Percent(dInner, dWithCall),
                Percent(dOuter, dWithCall));
}

}  // namespace

void TimingTest()
{
    std::fputs("\n\n", stdout);
    std::fflush(stdout);

    // The baseline's work goes to a volatile sink so the optimiser keeps it.
    volatile double dSink = 0.0;
    // Times only the square root, with no trigonometry and no function call.
    const double dBaseline = TimePairs(
        [&dSink](int x, int y) { dSink = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y); });
    dTBaselineMIPS += dBaseline;
    std::fflush(stdout);

    double dSum = 0.0;
    // The summed result is printed so it can be compared with the engine's two results over the
    // same pairs.
    const double dWithCall = TimePairs([&dSum](int x, int y) { dSum += DoTestExpression(x, y); });
    dTBaselineWCallMIPS += dWithCall;
    std::printf("Baseline result: %g\n", dSum);

    yxClearContext();
    // Radians match std::sin in DoTestExpression.
    yxSetAngleUnit('R');
    yxCreatePrivateContext("TimingTest");
    yxSetContext("TimingTest", false);
    if (yxGetLastErrorID() != 0) {
        PrintText(yxGetLastErrorText());
        std::fputs("\n", stdout);
    }

    // Declares and zeroes the globals the parsed program uses.
    yxEvalExpStrToNum("global number answer; global number fester; global number wazoo; answer=fester=wazoo=0");
    // The test comes before each pass and decrements after it, so starting
    // from 2001 and stopping at 1 runs each loop for 2000 down to 1: the
    // same pairs as the C++ loops, so the three results agree.
    const unsigned long long ullInner =
        yxParseExp("answer=0; fester=2001; until (fester-- == 1) do wazoo=2001; until (wazoo-- == 1) do "
                   "answer+=abs(sin(sqrt(fester^2+wazoo^2))*255); next; next; return answer;");
    if (yxGetLastErrorID() != 0) {
        PrintText(yxGetLastErrorText());
        std::fputs("\n", stdout);
    }
    std::fflush(stdout);

    // The whole 4,000,000-pass program runs inside one timed evaluation.
    clock_t start = std::clock();
    const double dInnerResult = yxEvalExpHndlToNum(ullInner);
    const double dInner = MIPS(start, std::clock());
    dTParserInnerMIPS += dInner;
    std::printf("Internal result: %g\n", dInnerResult);

    double dHostX = 0.0, dHostY = 0.0;
    // Linking host doubles lets each evaluation see the pair the loop has just stored, with no
    // reparsing.
    yxLinkNumVar('G', "cheshire", &dHostY);
    yxLinkNumVar('G', "calico", &dHostX);
    const unsigned long long ullOuter = yxParseExp("abs(sin(sqrt(calico^2+cheshire^2))*255)");
    if (yxGetLastErrorID() != 0) {
        PrintText(yxGetLastErrorText());
        std::fputs("\n", stdout);
    }
    std::fflush(stdout);

    double dOuterResult = 0.0;
    // Each pass pays for a full engine evaluation, which is what the "Outer Loop" column measures.
    const double dOuter = TimePairs([&](int x, int y) {
        dHostX = x;
        dHostY = y;
        dOuterResult += yxEvalExpHndlToNum(ullOuter);
    });
    lTTestRuns++;
    dTParserOuterMIPS += dOuter;
    std::printf("External result: %g\n", dOuterResult);

    const char* szB17 = "                 ";
    const double dRuns = static_cast<double>(lTTestRuns);
    std::printf("%s\t\t\t  Yaxen   \t  Yaxen   \n", szB17);
    std::printf("%s\t\t\tInner Loop\tOuter Loop\n", szB17);
    std::printf("%s\t\t\t----------\t----------\n", szB17);
    // The cumulative sums are divided by the run count to give averages.
    PrintTimingRows("Cummulative      ", dTParserInnerMIPS / dRuns, dTParserOuterMIPS / dRuns, dTBaselineMIPS / dRuns,
                    dTBaselineWCallMIPS / dRuns);
    std::fputs("\n", stdout);
    PrintTimingRows("Current          ", dInner, dOuter, dBaseline, dWithCall);
    std::fputs("\n", stdout);
    std::printf("%s\tMIPS: Million Iterations Per Second.\n", szB17);
    std::printf("%s\tTotal Test Runs: %ld\n", szB17, lTTestRuns);
    std::printf("%s\tClocks Per Second = %ld\n", szB17, static_cast<long>(kClockRate));

    std::fflush(stdout);
    yxClearContext();
    yxDestroyPrivateContext("TimingTest");
    // The engine is reset after the private context is destroyed.
    yxReset();
}

void ShowDataTypeSizes()
{
    std::fputs("\n\nData Type sizes:\n\n", stdout);
    const struct
    {
        const char* szLabel;
        size_t nSize;
    } kSizes[] = {
        {"bool", sizeof(bool)},   {"char", sizeof(char)},     {"int", sizeof(int)},
        {"short", sizeof(short)}, {"long", sizeof(long)},     {"long long", sizeof(long long)},
        {"float", sizeof(float)}, {"double", sizeof(double)}, {"long double", sizeof(long double)},
    };
    // %zu is the printf conversion for size_t.
    for (const auto& row : kSizes)
        std::printf("%-13s%zu\n", row.szLabel, row.nSize);
}

void LifeDemo()
{
    yxCreatePublicContext("LifeContext");
    yxSetContext("LifeContext", false);
    // Runs once, because of the break at the end; each failed step breaks out early and goes
    // straight to destroying the context.
    for (;;) {  // one pass; a failure leaves it early
        const SDataFile initLife("initlife.yxo");
        std::printf("Opening %s\r\n", initLife.szPath);
        if (yxReadExpOp('G', "initlife", "nofix", "void", nullptr, "sin", initLife.szPath) != 0) {
            PrintFailureNote("Failed to load INITLIFE operator.\r\n");
            break;
        }
        // life is declared first and its body is read from its file afterwards.
        if (yxDefineExpOp('G', "life", "nofix", "void", nullptr, "sin", nullptr) != 0) {
            PrintFailureNote("Failed to define LIFE operator.\r\n");
            break;
        }
        const SDataFile life("life.yxo");
        std::printf("Opening %s\r\n", life.szPath);
        if (yxReadExpOpStr('G', "life", life.szPath) != 0) {
            PrintFailureNote("Failed to read LIFE operator.\r\n");
            break;
        }
        // initlife runs once before the generations, and its returned text is ignored.
        yxEvalExpStrToStr("initlife");
        // Parsed once, then evaluated once per generation.
        const unsigned long long ullLife = yxParseExp("life");
        if (ullLife == 0) {
            PrintFailureNote("Failed to parse LIFE operator.\r\n");
            break;
        }
        for (long lGeneration = 1; lGeneration <= 50; lGeneration++) {
            yxEvalExpHndlToStr(ullLife);
            std::printf(" Generation %ld\n+----------------+\n", lGeneration);
            // Row 15 is printed first, so row 0 sits at the bottom of the frame.
            for (long lRow = 15; lRow >= 0; lRow--) {
                std::fputs("|", stdout);
                PrintText(yxGetStrArrayElement('G', "board", 1, lRow, -1, -1, -1, -1, -1));
                std::fputs("|\n", stdout);
            }
            std::fputs("+----------------+\n", stdout);
            std::fflush(stdout);
            // Each character read advances one generation, so a typed line advances as many
            // generations as it has characters, line feed included.
            const int c = std::getchar();
            if (c == EOF)
                bInputEnded = true;
            if (c == '\\' || c == EOF)
                break;
        }
        break;
    }
    yxDestroyPublicContext("LifeContext");
}

int main()
{
    // yxInitialize runs even when loading fails, but the menu loop is then skipped.
    const bool bLoaded = yxLoadYaxen();
    yxInitialize();
    bool bQuit = !bLoaded;
    while (!bQuit) {
        std::fputs("\n\n --------------------------------\n|||| Yaxen Demonstration Menu ||||\n"
                   " --------------------------------\n\n",
                   stdout);
        std::fputs("10 -- Command Line\n20 -- External Operator Demo\n30 -- External Variable Demo\n"
                   "40 -- Recursive Operator Demo\n50 -- Multiple Context Demo\n60 -- Select-Case Demo\n"
                   "70 -- Performance Test\n80 -- Data Type Sizes\n90 -- Life Game Demo\n\n99 -- Quit\n\n"
                   "Selection ",
                   stdout);
        std::string sLine;
        const char* szLine = GetInputString(sLine);
        // The end of input reads as an empty selection and ends the menu as 99 does.
        if (szLine[0] == '\0' && bInputEnded)
            break;
        // atol gives 0 for text that is not a number, so that also falls to the default.
        const long lSelection = std::atol(szLine);
        switch (lSelection) {
        case 10: CommandLine(); break;
        case 20: CallbackDemo(); break;
        case 30: ExternalVariableTest(); break;
        case 40: RecursiveDemo(); break;
        case 50: ContextDemo(); break;
        case 60: SelectDemo(); break;
        case 70: TimingTest(); break;
        case 80: ShowDataTypeSizes(); break;
        case 90: LifeDemo(); break;
        default: break;
        }
        // Only 99 ends the loop after a selection.
        bQuit = lSelection == 99;
    }
    yxUnloadYaxen();
    return 0;
}
