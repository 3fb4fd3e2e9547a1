/*
 * Drives CLogger through Log and LogContinue and then reads Logs/system.log back from disk, so the
 * checks rest mainly on the text that reaches the file. The LoggerTest fixture holds a CTempDir
 * and resets the logger's static state before each test, which makes the next logger the first one
 * again. Thresholds and log rotation belong to that shared state, while repeat counts are asked of
 * a logger object. Several tests close the logger in an inner block before reading, because a
 * count or a held line may be written only then.
 */
#include "system/foundation/Logger.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cctype>
#include <sstream>
#include <thread>
#include <vector>
#include <cstdio>
#include <cstdlib>

namespace
{
// A file that can't be opened gives an empty text, not an error, so a check that some text is
// absent also passes when no log was written.
std::string Contents(const std::string& sPath)
{
    std::ifstream in(sPath);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The temporary stream closes at the end of the statement, so the text is on disk on return. The
// folder must already exist, as ofstream doesn't create one.
void Put(const std::string& sPath, const std::string& sText)
{
    std::ofstream(sPath) << sText;
}

// Each test is a new process as far as the logger's process-wide tables go.
class LoggerTest : public ::testing::Test
{
protected:
    void SetUp() override { CLogger::ResetProcessState(); }
    CTempDir m_dir;
};
} // namespace

TEST_F(LoggerTest, WritesTimeChannelAndMessageAndFlushesEachLine)
{
    CLogger logger("Main");
    logger.Log(LOG_COMMAND, 0, "Command executing: SysFrame: %d, CmdFrame: %d", 10, 20);
    // No Flush and no destruction: the line is already on disk.
    const std::string sLine = Contents("Logs/system.log");
    const std::string sTime = sLine.substr(0, 8);
    // These are the digit places of a stamp like 12:34:56; places 2 and 5 hold the colons. The
    // cast is needed because isdigit is undefined for negative char values.
    for (size_t i : {0, 1, 3, 4, 6, 7})
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(sTime[i]))) << sLine;
    EXPECT_EQ(sTime[2], ':');
    EXPECT_EQ(sTime[5], ':');
    // The channel name is right-aligned in 16 columns: nine spaces and the seven letters of
    // Command.
    EXPECT_EQ(sLine.substr(8), ":         Command: Command executing: SysFrame: 10, CmdFrame: 20\n");
}

TEST_F(LoggerTest, ThresholdsAdmitOnlyLevelZeroCommandLines)
{
    CLogger logger("Main");
    logger.Log(LOG_KERNEL, 0, "kernel");
    // The refused line still makes its channel the current one.
    EXPECT_EQ(logger.GetCurrentChannel(), LOG_KERNEL);
    logger.Log(LOG_COMMAND, 1, "too detailed");
    // LogContinue takes its channel from the last Log call, even one refused for its level: level
    // 1 was too high for Command, but level 0 passes here.
    logger.LogContinue(0, "continued on %s", "Command");
    logger.Log(LOG_AI, 0, "ai");
    // AI is closed, so a continuation on it is dropped as well.
    logger.LogContinue(0, "continued on AI");
    const std::string sText = Contents("Logs/system.log");
    EXPECT_EQ(sText.find("kernel"), std::string::npos);
    EXPECT_EQ(sText.find("too detailed"), std::string::npos);
    EXPECT_NE(sText.find("continued on Command"), std::string::npos);
    EXPECT_EQ(sText.find("AI"), std::string::npos);

    for (int nChannel = LOG_KERNEL; nChannel <= LOG_TIMELOG; ++nChannel)
        EXPECT_EQ(CLogger::GetThreshold(nChannel), CLogger::CHANNEL_OFF);
    for (int nChannel = LOG_COMMAND; nChannel < CLogger::CHANNEL_COUNT; ++nChannel)
        EXPECT_EQ(CLogger::GetThreshold(nChannel), 0);
    EXPECT_EQ(CLogger::GetChannelName(LOG_CONSTARRAY), "ConstArray");
    EXPECT_EQ(CLogger::GetChannelName(12), "");
}

TEST_F(LoggerTest, MessagesAreWrittenLiterallyAndCutAtTheLimit)
{
    CLogger logger("Main");
    // The percent sign comes in through an argument. If the finished message were used as a format
    // again, its %d would ask for an argument that doesn't exist.
    logger.Log(LOG_COMMAND, 0, "%s", "100%d done");
    logger.Log(LOG_COMMAND, 0, "%s", std::string(5000, 'x').c_str());
    std::ifstream in("Logs/system.log");
    std::string sFirst, sSecond;
    std::getline(in, sFirst);
    std::getline(in, sSecond);
    EXPECT_NE(sFirst.find("100%d done"), std::string::npos);
    // The limit covers the message alone; the 27 characters of time and channel come on top, and
    // getline has removed the line end.
    EXPECT_EQ(sSecond.size(), std::string("00:00:00:         Command: ").size() + CLogger::MAX_MESSAGE);
}

TEST_F(LoggerTest, TheFirstLoggerRotatesOlderLogs)
{
    std::filesystem::create_directory("Logs");
    Put("Logs/system.log", "newest");
    Put("Logs/system_1.log", "middle");
    Put("Logs/system_2.log", "oldest");
    {
        CLogger logger("Main");
        // Rotation happens in the constructor, before any line is logged: each file moves up one
        // number, so system.log becomes system_1.log and system_2.log becomes system_3.log.
        EXPECT_FALSE(std::filesystem::exists("Logs/system.log"));
        EXPECT_EQ(Contents("Logs/system_1.log"), "newest");
        EXPECT_EQ(Contents("Logs/system_2.log"), "middle");
        EXPECT_EQ(Contents("Logs/system_3.log"), "oldest");
        logger.Log(LOG_COMMAND, 0, "fresh");
    }
    // A second logger in the same process does not rotate again; it appends.
    CLogger second("Main");
    second.Log(LOG_COMMAND, 0, "more");
    // A second rotation would have moved "oldest" from system_3.log to this name.
    EXPECT_FALSE(std::filesystem::exists("Logs/system_4.log"));
    const std::string sText = Contents("Logs/system.log");
    EXPECT_NE(sText.find("fresh"), std::string::npos);
    EXPECT_NE(sText.find("more"), std::string::npos);
}

TEST_F(LoggerTest, AMissingLogsFolderIsCreated)
{
    CLogger logger("Main");
    EXPECT_EQ(logger.Flush(), 0); // nothing open yet
    logger.Log(LOG_COMMAND, 0, "first line");
    EXPECT_NE(Contents("Logs/system.log").find("first line"), std::string::npos);
    EXPECT_EQ(logger.Flush(), 0);
}

TEST_F(LoggerTest, LogAllSettingOpensEveryChannelAtEveryLevel)
{
    {
        CLogger logger("Main");
        logger.Log(LOG_KERNEL, 3, "closed kernel");
    }
    EXPECT_EQ(Contents("Logs/system.log").find("closed kernel"), std::string::npos);
    // Without the reset the second logger would not be the first of its process, and the
    // thresholds already set up would stay.
    CLogger::ResetProcessState();
    ::setenv("VARANDELS_LOG_ALL", "1", 1);
    CLogger logger("Main");
    ::unsetenv("VARANDELS_LOG_ALL");
    // The variable is gone by now, so the setting must have been taken in while the logger was
    // constructed. Removing it before the checks also keeps it from later tests.
    for (int nChannel = 0; nChannel < CLogger::CHANNEL_COUNT; ++nChannel)
        EXPECT_NE(CLogger::GetThreshold(nChannel), CLogger::CHANNEL_OFF) << nChannel;
    logger.Log(LOG_KERNEL, 3, "open kernel");
    logger.Log(LOG_TIMELOG, 200, "open clock");
    const std::string sText = Contents("Logs/system.log");
    EXPECT_NE(sText.find("Kernel: open kernel"), std::string::npos) << sText;
    EXPECT_NE(sText.find("TimeLog: open clock"), std::string::npos) << sText;
}

TEST_F(LoggerTest, ThreadsLoggingAtOnceWriteWholeLines)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 400;
    {
        CLogger logger("Main");
        std::vector<std::thread> threads;
        // The thread's number is captured by value because t changes while the threads run. The
        // logger can be captured by reference, since the threads are joined before its block ends.
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back(
                [&logger, t]
                {
                    for (int i = 0; i < kLines; ++i)
                    {
                        // Thread, index and word make each message unique, so none is folded into
                        // a repeat count. As all threads use Command, a continuation lands there
                        // whichever thread logged last.
                        logger.Log(LOG_COMMAND, 0, "thread %d line %d", t, i);
                        logger.LogContinue(0, "thread %d more %d", t, i);
                    }
                });
        for (std::thread& thread : threads)
            thread.join();
    }
    std::istringstream text(Contents("Logs/system.log"));
    std::string sLine;
    int nLines = 0;
    while (std::getline(text, sLine))
    {
        ++nLines;
        int nThread = -1;
        int nIndex = -1;
        char szWord[8] = {};
        // Three conversions succeed only on a line with its prefix, both numbers and the word
        // intact. %4s takes "line" or "more" and fits szWord with its terminating zero.
        EXPECT_EQ(std::sscanf(sLine.c_str() + 8, ":         Command: thread %d %4s %d", &nThread, szWord, &nIndex), 3)
            << sLine;
    }
    // 2 x 4 x 400 = 3200 lines; a lost or split line changes the count.
    EXPECT_EQ(nLines, 2 * kThreads * kLines);
}

namespace
{
// The log's lines without their time stamps.
std::vector<std::string> LinesWithoutTime(const std::string& sPath)
{
    // Cutting eight characters leaves the colon after the time in place. Each line must have at
    // least eight, or substr throws.
    std::istringstream text(Contents(sPath));
    std::vector<std::string> aLines;
    std::string sLine;
    while (std::getline(text, sLine))
        aLines.push_back(sLine.substr(8));
    return aLines;
}
} // namespace

TEST_F(LoggerTest, ARepeatedLineIsCountedOnceAnotherLineComes)
{
    {
        CLogger logger("Main");
        // AI is closed by default, so its line would otherwise never reach the file.
        CLogger::SetThreshold(LOG_AI, 0);
        for (int i = 0; i < 4; ++i)
            logger.Log(LOG_COMMAND, 0, "tried %d", 7);
        // Another channel's lines neither end nor break the count.
        logger.Log(LOG_AI, 0, "tried 7");
        // The fifth copy: the first was written and four are counted, though an AI line came in
        // between. The count is kept per channel.
        logger.Log(LOG_COMMAND, 0, "tried %d", 7);
        logger.Log(LOG_COMMAND, 0, "done");
        logger.Log(LOG_COMMAND, 0, "once");
        logger.Log(LOG_COMMAND, 0, "done");
        logger.Log(LOG_COMMAND, 0, "done");
        // On disk are "tried 7", the AI line, the count of 4, "done", "once" and "done". The
        // repeat of the last "done" is still only counted.
        EXPECT_EQ(LinesWithoutTime("Logs/system.log").size(), 6u);
    }
    // Closing the logger writes the count still open.
    const std::vector<std::string> aExpected = {
        ":         Command: tried 7",
        ":              AI: tried 7",
        ":         Command: (the last line repeated 4 times)",
        ":         Command: done",
        ":         Command: once",
        ":         Command: done",
        ":         Command: (the last line repeated 1 times)",
    };
    EXPECT_EQ(LinesWithoutTime("Logs/system.log"), aExpected);
}

TEST_F(LoggerTest, ALineRepeatedWithoutEndIsCountedEveryThousandRepeats)
{
    CLogger logger("Main");
    const int nRepeats = 2 * CLogger::MAX_REPEATS + 5;
    // The loop runs 2006 times: one line written and 2005 repeats, reported as 1000, 1000 and 5.
    // The full thousands are written without waiting for another line; "next" brings out the 5.
    for (int i = 0; i <= nRepeats; ++i)
        logger.Log(LOG_COMMAND, 0, "Fight support for a doomed fight");
    logger.Log(LOG_COMMAND, 0, "next");
    const std::vector<std::string> aExpected = {
        ":         Command: Fight support for a doomed fight",
        ":         Command: (the last line repeated 1000 times)",
        ":         Command: (the last line repeated 1000 times)",
        ":         Command: (the last line repeated 5 times)",
        ":         Command: next",
    };
    EXPECT_EQ(LinesWithoutTime("Logs/system.log"), aExpected);
}

// Two lines that alternate, as a decision tried twice a step writes them, are counted as a pair;
// a pair broken half way writes its held line, and a line after a pair is counted on its own.
TEST_F(LoggerTest, TwoAlternatingLinesAreCountedAsAPair)
{
    {
        CLogger logger("Main");
        CLogger::SetThreshold(LOG_AI, 0);
        // The first pass is written, the other two become two repeats of the pair.
        for (int i = 0; i < 3; ++i)
        {
            logger.Log(LOG_AI, 0, "Fight 4 needs support");
            logger.Log(LOG_AI, 0, "Can't send support, fight is doomed");
        }
        // This could start a third repeat, so it is held back. The next line doesn't match, so the
        // pair count is written first, then the held line, then the new one.
        logger.Log(LOG_AI, 0, "Fight 4 needs support");
        logger.Log(LOG_AI, 0, "Sereg 45 will attack VL 0");
        logger.Log(LOG_AI, 0, "Fight 4 needs support");
        logger.Log(LOG_AI, 0, "Sereg 45 will attack VL 0");
        // The two lines before this completed one repeat of the pair. This one ends the pair but
        // equals the last line, so a single-line count starts at 1.
        logger.Log(LOG_AI, 0, "Sereg 45 will attack VL 0");
        EXPECT_EQ(logger.GetPendingRepeats(LOG_AI), 1);
        // 1002 passes: one written and 1001 pair repeats, of which 1000 are reported at once and
        // one stays pending.
        for (int i = 0; i < CLogger::MAX_REPEATS + 2; ++i)
        {
            logger.Log(LOG_AI, 0, "a");
            logger.Log(LOG_AI, 0, "b");
        }
        // Held as the first half of another pair. Closing the logger writes the pending count and
        // then this line, so the order of the log is kept.
        logger.Log(LOG_AI, 0, "a");
        EXPECT_TRUE(logger.IsPreviousLineHeld(LOG_AI));
        EXPECT_EQ(logger.GetPendingPairRepeats(LOG_AI), 1);
    }
    const std::vector<std::string> aExpected = {
        ":              AI: Fight 4 needs support",
        ":              AI: Can't send support, fight is doomed",
        ":              AI: (the last two lines repeated 2 times)",
        ":              AI: Fight 4 needs support",
        ":              AI: Sereg 45 will attack VL 0",
        ":              AI: (the last two lines repeated 1 times)",
        ":              AI: (the last line repeated 1 times)",
        ":              AI: a",
        ":              AI: b",
        ":              AI: (the last two lines repeated 1000 times)",
        ":              AI: (the last two lines repeated 1 times)",
        ":              AI: a",
    };
    EXPECT_EQ(LinesWithoutTime("Logs/system.log"), aExpected);
}
