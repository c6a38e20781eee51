#ifndef RUN_PROGRAM_H
#define RUN_PROGRAM_H

// Runs a built program as a subprocess with piped input, for the tests of the
// demonstration program and of the README.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

// Runs program (under the cross-build's emulator named by YAXEN_EMULATOR,
// when there is one) with the given standard input, from dir when one is
// given, and returns what it printed, its error output too when bWithErrors.
// The input file has a name of its own, so runs of several builds at once
// never share it.
inline std::string RunWithInput(const std::string& program, const std::string& input, const std::string& dir = "",
                                bool bWithErrors = false)
{
    std::string in = testing::TempDir() + "yaxen_run_in_XXXXXX";
    const int fd = mkstemp(&in[0]);
    if (fd < 0)
        return "no input file";
    const bool bWritten = write(fd, input.data(), input.size()) == static_cast<ssize_t>(input.size());
    close(fd);
    EXPECT_TRUE(bWritten);
    const char* szEmulator = std::getenv("YAXEN_EMULATOR");
    const std::string command = (dir.empty() ? "" : "cd '" + dir + "' && ") +
                                (szEmulator != nullptr && *szEmulator ? std::string(szEmulator) + " " : "") + "'" +
                                program + "' < '" + in + "'" + (bWithErrors ? " 2>&1" : "");
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        EXPECT_EQ(pclose(pipe), 0) << command << "\n" << text;
    } else {
        ADD_FAILURE() << "cannot start " << command;
    }
    std::remove(in.c_str());
    return text;
}

#endif
