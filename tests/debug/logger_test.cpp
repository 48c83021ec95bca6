// The console's logger: the bounded list, the filter, the line format, re-entrant logging and
// lines that come from other threads.
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "debug_fixture.h"

using namespace brindle::debug;
using debug_test::DebugFixture;

namespace {

class LoggerTest : public DebugFixture {
  protected:
    Logger* MakeLogger() { return engine::SceneObject::Create("Log")->AddComponent<Logger>(); }
};

TEST_F(LoggerTest, KeepsTheNewestHundredLinesInTheExactFormat) {
    Logger* l = MakeLogger();
    int updates = 0;
    l->onLogUpdate().Add([&] { ++updates; });
    // One line more than the bound of 100: "message 0" is pushed out, so index 0 holds "message 1"
    // and index 99 holds "message 100".
    for (int i = 0; i < 101; ++i) engine::Log::Info("message " + std::to_string(i));
    ASSERT_EQ(l->CurrentLogsCount(), 100);
    EXPECT_EQ(updates, 101);
    EXPECT_NE(l->Line(0).find("\"message 1\""), std::string::npos);
    EXPECT_NE(l->Line(l->CurrentLogsCount() - 1).find("\"message 100\""), std::string::npos);
    const std::string& last = l->Line(l->CurrentLogsCount() - 1);
    // The pattern is tied to the start only, because a stack trace of unknown text may follow the
    // newline; the closing tag is checked on its own below.
    EXPECT_TRUE(std::regex_search(
        last, std::regex(R"(^<color=white>\[[0-9]{2}:[0-9]{2}:[0-9]{2} I\] "message 100"\n)")))
        << last;
    EXPECT_TRUE(last.ends_with("</color>"));

    // Colours and short names per kind; without stack traces a line ends right after the quote.
    l->_logStacktrace = false;
    // The time is passed in as text, so a fixed "T" allows a whole line to be compared.
    EXPECT_EQ(l->FormatLine("x", "stack", engine::LogType::Warning, "T"),
              "<color=yellow>[T W] \"x\"\n</color>");
    EXPECT_EQ(l->FormatLine("x", "stack", engine::LogType::Exception, "T"),
              "<color=red>[T E] \"x\"\n</color>");
    EXPECT_EQ(l->FormatLine("x", "stack", engine::LogType::Assert, "T"),
              "<color=red>[T A] \"x\"\n</color>");
    l->_logStacktrace = true;
    EXPECT_EQ(l->FormatLine("x", "at here\n", engine::LogType::Error, "T"),
              "<color=red>[T E] \"x\"\nat here\n</color>");

    // Clearing an empty list still tells the console.
    l->Clear();
    l->Clear();
    EXPECT_EQ(l->CurrentLogsCount(), 0);
    // 101 lines and two clears make 103 updates.
    EXPECT_EQ(updates, 103);
}

// The ring's order holds across its wrap and across a change of the bound, which keeps the newest.
TEST_F(LoggerTest, ANewBoundKeepsTheNewestLinesInOrder) {
    Logger* l = MakeLogger();
    l->_maxLogsCount = 4;
    for (int i = 0; i < 6; ++i) engine::Log::Info("m" + std::to_string(i));
    // With a bound of 4, m2 to m5 are left. Bound 3 and m6 leave m4, m5 and m6; bound 5 and m7
    // then give m4 to m7, four lines, because a larger bound does not bring dropped lines back.
    l->_maxLogsCount = 3;
    engine::Log::Info("m6");
    l->_maxLogsCount = 5;
    engine::Log::Info("m7");
    ASSERT_EQ(l->CurrentLogsCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(l->Line(i).find("\"m" + std::to_string(i + 4) + "\""), std::string::npos)
            << l->Line(i);
}

TEST_F(LoggerTest, TheFilterKeepsOnlyTheChosenKinds) {
    Logger* l = MakeLogger();
    l->_captureLogsFromCategory = Logger::LogTypeFilter::Error;
    engine::Log::Info("info");
    engine::Log::Warning("warning");
    engine::Log::Error("error");
    ASSERT_EQ(l->CurrentLogsCount(), 1);
    EXPECT_NE(l->Line(0).find("\"error\""), std::string::npos);
    // Disabled, it hears nothing.
    l->set_enabled(false);
    engine::Log::Error("later");
    EXPECT_EQ(l->CurrentLogsCount(), 1);
}

TEST_F(LoggerTest, AListenerThatLogsDoesNotRecurseAndItsLinesComeAfter) {
    Logger* l = MakeLogger();
    int depth = 0, maxDepth = 0;
    l->onLogUpdate().Add([&] {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        // The limit ends the chain: "first" makes one line and its update logs a second, whose
        // update logs a third; at three the listener stops. Each new line waits until the running
        // notification has returned, so the depth never passes 1.
        if (l->CurrentLogsCount() < 3) engine::Log::Info("from listener");
        --depth;
    });
    engine::Log::Info("first");
    EXPECT_EQ(maxDepth, 1);
    ASSERT_EQ(l->CurrentLogsCount(), 3);
    EXPECT_NE(l->Line(0).find("\"first\""), std::string::npos);
    EXPECT_NE(l->Line(2).find("\"from listener\""), std::string::npos);
}

TEST_F(LoggerTest, LinesFromAnotherThreadWaitForTheMainThread) {
    Logger* l = MakeLogger();
    int updatesOffThread = 0;
    const std::thread::id main = std::this_thread::get_id();
    l->onLogUpdate().Add([&] {
        if (std::this_thread::get_id() != main) ++updatesOffThread;
    });
    std::thread t([] { engine::Log::Warning("from worker"); });
    // Joining first means the worker has certainly logged, so the zero below shows a line held
    // back and not one still to come.
    t.join();
    EXPECT_EQ(l->CurrentLogsCount(), 0);
    // The frame runs on the main thread and hands over the waiting line there, so the listener is
    // called on this thread.
    runtime->Frame();
    ASSERT_EQ(l->CurrentLogsCount(), 1);
    EXPECT_NE(l->Line(0).find("\"from worker\""), std::string::npos);
    EXPECT_EQ(updatesOffThread, 0);
}

}  // namespace
