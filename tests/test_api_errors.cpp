// Errors of the current context through the exported functions: error texts,
// setting and clearing the last error, host-defined texts and their scopes,
// and the information box shown through a stub dialog tool.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "YXErrors.h"
#include "YXYaxenAPI.h"

namespace
{
class ApiErrors : public ::testing::Test
{
protected:
    void SetUp() override { yxReset(); }
    void TearDown() override { yxReset(); }
};

TEST_F(ApiErrors, TextsById)
{
    const struct
    {
        long lError;
        const char* szText;
    } kCases[] = {
        {0, "No error"},
        {kErrNotInitialized, "Executor: not initialized"},
        {kErrUndefinedVariable, "Executor: target variable is not defined"},
        {kErrNotFound, "Executor: requested object not found"},
        {12345, "Unknown error"},
        {-7, "Unknown error"},
    };
    for (const auto& sCase : kCases)
        EXPECT_STREQ(yxGetErrorText(sCase.lError), sCase.szText) << sCase.lError;
}

TEST_F(ApiErrors, SetAndClearLastError)
{
    yxClearLastError();
    EXPECT_EQ(yxGetLastErrorID(), 0);
    EXPECT_STREQ(yxGetLastErrorText(), "No error");
    yxSetLastError(kErrDivisionByZero);
    EXPECT_EQ(yxGetLastErrorID(), kErrDivisionByZero);
    EXPECT_STREQ(yxGetLastErrorText(), "Executor: division by zero attempted");
    yxSetLastError(-5);
    EXPECT_EQ(yxGetLastErrorID(), kErrDivisionByZero);
    yxSetLastError(10001);
    EXPECT_EQ(yxGetLastErrorID(), 10001);
    EXPECT_STREQ(yxGetLastErrorText(), "Unknown error");
    yxClearLastError();
    EXPECT_EQ(yxGetLastErrorID(), 0);
}

// Ids below 10000 (built-in and negative ones), empty or missing texts and
// ids that already have a text are refused; only the latter two record 3020.
TEST_F(ApiErrors, DefineErrorRefusals)
{
    yxSetLastError(1234);
    for (long lRefused : {long{kNoError}, 500L, long{kErrUndefinedVariable}, long{kErrUnknown}, -1L, -5L, LONG_MIN}) {
        for (char cScope : {'G', 'C'}) {
            EXPECT_FALSE(yxDefineError(cScope, lRefused, "host text")) << lRefused << cScope;
            EXPECT_EQ(yxGetLastErrorID(), 1234);
        }
        if (lRefused < 0) {
            EXPECT_STREQ(yxGetErrorText(lRefused), "Unknown error") << lRefused;
        }
    }
    EXPECT_STREQ(yxGetErrorText(kErrUndefinedVariable), "Executor: target variable is not defined");
    EXPECT_FALSE(yxDefineError('G', 10100, ""));
    EXPECT_EQ(yxGetLastErrorID(), kErrMessageLoadFailed);
    EXPECT_FALSE(yxDefineError('G', 10100, nullptr));
    EXPECT_EQ(yxGetLastErrorID(), kErrMessageLoadFailed);
    EXPECT_TRUE(yxDefineError('G', 10100, "first"));
    EXPECT_EQ(yxGetLastErrorID(), 0);
    EXPECT_FALSE(yxDefineError('G', 10100, "second"));
    EXPECT_EQ(yxGetLastErrorID(), kErrMessageLoadFailed);
    EXPECT_STREQ(yxGetErrorText(10100), "first");
    yxSetLastError(10100);
    EXPECT_STREQ(yxGetLastErrorText(), "first");
}

// A cosmic text is seen by every context; a context's own text only by it.
TEST_F(ApiErrors, DefineErrorScopes)
{
    yxClearContext();
    yxCreatePrivateContext("One");
    yxCreatePrivateContext("Two");
    yxSetContext("One", false);
    EXPECT_TRUE(yxDefineError('C', 10200, "seen everywhere"));
    EXPECT_TRUE(yxDefineError('G', 10201, "seen in One"));
    EXPECT_TRUE(yxDefineError('X', 10202, "any other letter is the context's"));
    EXPECT_STREQ(yxGetErrorText(10201), "seen in One");
    yxSetContext("Two", false);
    EXPECT_STREQ(yxGetErrorText(10200), "seen everywhere");
    EXPECT_STREQ(yxGetErrorText(10201), "Unknown error");
    EXPECT_STREQ(yxGetErrorText(10202), "Unknown error");
    // An id with a cosmic text cannot get a context text of its own.
    EXPECT_FALSE(yxDefineError('G', 10200, "again"));
    EXPECT_EQ(yxGetLastErrorID(), kErrMessageLoadFailed);
}

TEST_F(ApiErrors, CallbackSetAndClear)
{
    EXPECT_TRUE(yxSetErrorCallback([](long) {}));
    EXPECT_TRUE(yxSetErrorCallback(nullptr));
    EXPECT_TRUE(yxClearErrorCallback());
}

// Information box --------------------------------------------------------------------

// Puts a directory first on PATH for the life of the object.
class CYXPathFirst
{
public:
    explicit CYXPathFirst(const std::string& sDirectory, bool bOnly)
    {
        const char* szPath = std::getenv("PATH");
        m_sOld = szPath != nullptr ? szPath : "";
        const std::string sNew = bOnly ? sDirectory : sDirectory + ":" + m_sOld;
        setenv("PATH", sNew.c_str(), 1);
    }
    ~CYXPathFirst() { setenv("PATH", m_sOld.c_str(), 1); }

private:
    std::string m_sOld;
};

std::vector<std::string> ReadArguments(const std::string& sPath)
{
    std::ifstream sFile(sPath, std::ios::binary);
    const std::string sAll((std::istreambuf_iterator<char>(sFile)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    size_t uStart = 0;
    for (size_t uEnd; (uEnd = sAll.find('\0', uStart)) != std::string::npos; uStart = uEnd + 1)
        arguments.push_back(sAll.substr(uStart, uEnd - uStart));
    return arguments;
}

// The tool is started without a shell, with the dialog kind, the title, the
// whole text as one argument and the timeout, and the call returns only after
// the tool has ended (the stub's record appears at its very end).
TEST(ApiInfoBox, StartsTheToolAndWaits)
{
    const char* szData = std::getenv("YAXEN_TEST_DATA");
    ASSERT_NE(szData, nullptr);
    char szLog[] = "/tmp/yaxen_infobox_XXXXXX";
    const int iFile = mkstemp(szLog);
    ASSERT_GE(iFile, 0);
    close(iFile);
    unlink(szLog);
    setenv("YAXEN_STUB_LOG", szLog, 1);
    {
        CYXPathFirst sPath(szData, false);
        yxShowInfoBox();
    }
    const std::vector<std::string> arguments = ReadArguments(szLog);
    unlink(szLog);
    ASSERT_EQ(arguments.size(), 4u);
    EXPECT_EQ(arguments[0], "--info");
    EXPECT_EQ(arguments[1], "--title=Yaxen Math Parser");
    EXPECT_EQ(arguments[2].rfind("--text=Yaxen Math Parser 2.5.0\r\n", 0), 0u) << arguments[2];
    EXPECT_EQ(arguments[2].substr(arguments[2].size() - 2), "\r\n");
    EXPECT_EQ(arguments[2].find_first_of("<>&"), std::string::npos);
    EXPECT_EQ(arguments[3], "--timeout=10");
}

// Without the tool nothing is shown and the call returns at once.
TEST(ApiInfoBox, MissingToolIsIgnored)
{
    char szEmpty[] = "/tmp/yaxen_nopath_XXXXXX";
    ASSERT_NE(mkdtemp(szEmpty), nullptr);
    std::future_status eStatus;
    {
        CYXPathFirst sPath(szEmpty, true);
        auto sShown = std::async(std::launch::async, yxShowInfoBox);
        eStatus = sShown.wait_for(std::chrono::seconds(20));
    }
    rmdir(szEmpty);
    EXPECT_EQ(eStatus, std::future_status::ready);
}
} // namespace
