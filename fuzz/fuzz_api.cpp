// libFuzzer target for the exported functions. The input is a list of lines;
// each line's first character picks an operation and the rest is its
// argument, so one input mixes evaluation, parsing, settings and contexts the
// way a host program would. A line without a known command is evaluated.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "YXYaxenAPI.h"

namespace {

// A setting value from the argument: its first character, or a number.
char Letter(const std::string& arg)
{
    return arg.empty() ? ' ' : arg[0];
}

int Number(const std::string& arg)
{
    return static_cast<int>(std::strtol(arg.c_str(), nullptr, 10));
}

void ParseAndRun(const std::string& text)
{
    const unsigned long long ullHandle = yxParseExp(text.c_str());
    double dImag = 0.0;
    yxEvalExpHndl(ullHandle);
    yxEvalExpHndlToComp(ullHandle, &dImag);
    yxAnnotateParsedExp(ullHandle);
    yxRevertParsedExp(ullHandle);
    yxDeleteExp(ullHandle);
    yxEvalExpHndl(ullHandle); // a deleted handle must fail cleanly
}

// Loops and jumps can run forever by design (`always do next`), which a
// fuzzer would report as a hang; lines that could loop are not run.
bool MayLoop(const std::string& line)
{
    for (const char* szWord : {"while", "until", "always", "goto", "next", "continue"})
        if (line.find(szWord) != std::string::npos)
            return true;
    return false;
}

void RunLine(const std::string& line)
{
    if (MayLoop(line))
        return;
    const char cCommand = line.empty() ? '\0' : line[0];
    const std::string arg = line.empty() ? line : line.substr(1);
    double dImag = 0.0;
    switch (cCommand) {
    case 'E': yxEvalExpStr(arg.c_str()); break;
    case 'N': yxEvalExpStrToNum(arg.c_str()); break;
    case 'Z': yxEvalExpStrToComp(arg.c_str(), &dImag); break;
    case 'T': yxEvalExpStrToStr(arg.c_str()); break;
    case 'P': ParseAndRun(arg); break;
    case 'A': yxAnnotateExp(arg.c_str()); break;
    case 'K': yxCheckExp(arg.c_str()); break;
    case 'r': yxSetRadixMark(Letter(arg)); break;
    case 'p': yxSetFormattedResultPrecisionLimit(Number(arg)); break;
    case 'u': yxSetAngleUnit(Letter(arg)); break;
    case 'b': yxSetOutputBase(Letter(arg)); break;
    case 'x': yxSetAllowComplexResults(Letter(arg) == '1'); break;
    case 'f': yxSetForceComplexResults(); break;
    case 'v': yxCreatePrivateContext(arg.c_str()); break;
    case 'w': yxCreatePublicContext(arg.c_str()); break;
    case 's': yxSetContext(arg.c_str(), false); break;
    case 'l': yxSetContext(arg.c_str(), true); break;
    case 'c': yxClearContext(); break;
    case 'd': yxDestroyPrivateContext(arg.c_str()); break;
    case 'D': yxDestroyPublicContext(arg.c_str()); break;
    default: yxEvalExpStr(line.c_str()); break;
    }
    yxGetLastStrResult();
    yxGetLastErrorText();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    yxLoadYaxen();
    yxInitialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string input(reinterpret_cast<const char*>(pData), nSize);
    size_t nStart = 0;
    while (nStart <= input.size()) {
        size_t nEnd = input.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = input.size();
        // A NUL inside a line ends the text the engine sees, as for any C string.
        RunLine(input.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    // Every input starts from the same state: no records, contexts or settings left over.
    yxReset();
    return 0;
}
