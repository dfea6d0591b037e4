/*
 * Tests ChannelRegistry over ChannelThread: every call is answered exactly once, on the channel
 * thread and in posting order, and a stop answers waiting calls with CHANNEL_CLOSED on the
 * stopping thread without waiting for a blocked handler. Replies records each reply together with
 * the thread that delivered it, and the tests block on its condition variable instead of sleeping.
 * AnswerTest runs one handler per case, followed by a second call to an unregistered channel, and
 * then checks both answers. Blocker's promises let a test see a handler enter, release it, and see
 * it leave.
 */
#include "channel/channel_thread.h"
#include "channel/method_channel.h"

#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace zuvo::channel {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// The thread id lets a test check which thread delivered the reply.
struct Received {
    Reply reply;
    std::thread::id thread;
};

// Collects replies from the channel thread; waits on an event, never on a clock.
class Replies {
public:
    // The callback captures this, so the Replies object must outlive every reply it can receive.
    ReplyCallback callback() {
        return [this](Reply reply) {
            std::lock_guard lock(mutex_);
            received_.push_back({std::move(reply), std::this_thread::get_id()});
            changed_.notify_all();
        };
    }

    // Blocks until at least count replies have arrived and returns a copy of all of them; if fewer
    // ever come, it waits until the test runner's timeout.
    std::vector<Received> waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return received_.size() >= count; });
        // The whole list is returned, so a later call can check that no extra reply has come.
        return received_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Received> received_;
};

struct AnswerCase {
    const char* name;
    MethodHandler handler;
    std::function<void(const Reply&)> check;
};

// gtest prints a parameter with PrintTo, so failure output shows the case name instead of the
// struct's bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class AnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerTest, AnswersExactlyOnceOnTheChannelThread) {
    ChannelThread thread;
    ChannelRegistry registry(thread);
    // In the MissingHandler case the handler is nullptr, so "v2ray" stays unregistered.
    registry.setHandler("v2ray", GetParam().handler);
    Replies replies;

    registry.invoke("v2ray", {"start", json{{"config", "x"}}}, replies.callback());
    // A second call behind the first proves no late duplicate of the first answer arrives.
    registry.invoke("other", {"probe", nullptr}, replies.callback());
    auto received = replies.waitFor(2);
    // Stopping before the checks flushes any late duplicate delivery, so the second waitFor would
    // then see more than two.
    thread.stop();

    ASSERT_EQ(replies.waitFor(2).size(), 2u);
    // Both replies came from one thread, the channel thread, and it is not the test's thread.
    EXPECT_EQ(received[0].thread, received[1].thread);
    EXPECT_NE(received[0].thread, std::this_thread::get_id());
    // An answer given from another thread is posted back, so it may follow the probe.
    auto isProbe = [](const Received& r) {
        const auto* missing = std::get_if<MissingHandler>(&r.reply);
        return missing && missing->channel == "other";
    };
    // Where the probe reply sits decides which slot holds the case's own reply.
    const bool probeFirst = isProbe(received[0]);
    EXPECT_TRUE(isProbe(received[probeFirst ? 0 : 1]));
    GetParam().check(received[probeFirst ? 1 : 0].reply);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, AnswerTest,
    testing::Values(
        AnswerCase{"Value",
                   [](const MethodCall& call, std::unique_ptr<MethodResult> result) {
                       // Echoes the method and the arguments, so the check can see that both
                       // arrived unchanged.
                       result->success(json{{"method", call.method}, {"args", call.arguments}});
                   },
                   [](const Reply& reply) {
                       ASSERT_TRUE(std::holds_alternative<json>(reply));
                       EXPECT_EQ(std::get<json>(reply),
                                 (json{{"method", "start"}, {"args", {{"config", "x"}}}}));
                   }},
        AnswerCase{"Error",
                   [](const MethodCall&, std::unique_ptr<MethodResult> result) {
                       result->error("START_FAILED", "no service", json{{"k", 1}});
                   },
                   [](const Reply& reply) {
                       ASSERT_TRUE(std::holds_alternative<ChannelError>(reply));
                       const auto& error = std::get<ChannelError>(reply);
                       EXPECT_EQ(error.code, "START_FAILED");
                       EXPECT_EQ(error.message, "no service");
                       EXPECT_EQ(error.details, (json{{"k", 1}}));
                   }},
        AnswerCase{"NotImplemented",
                   [](const MethodCall&, std::unique_ptr<MethodResult> result) {
                       result->notImplemented();
                   },
                   [](const Reply& reply) {
                       EXPECT_TRUE(std::holds_alternative<NotImplemented>(reply));
                   }},
        AnswerCase{"FirstOfSeveralAnswersWins",
                   [](const MethodCall&, std::unique_ptr<MethodResult> result) {
                       // Only the first answer counts; the later error and success are ignored.
                       result->success(1);
                       result->error("E", "late");
                       result->success(2);
                   },
                   [](const Reply& reply) {
                       ASSERT_TRUE(std::holds_alternative<json>(reply));
                       EXPECT_EQ(std::get<json>(reply), 1);
                   }},
        AnswerCase{"DroppedResultIsNotImplemented",
                   [](const MethodCall&, std::unique_ptr<MethodResult>) {},
                   [](const Reply& reply) {
                       // The result is destroyed unanswered when the handler returns, and that
                       // answers NotImplemented.
                       EXPECT_TRUE(std::holds_alternative<NotImplemented>(reply));
                   }},
        AnswerCase{"ThrowingHandlerReportsItsError",
                   [](const MethodCall&, std::unique_ptr<MethodResult>) {
                       // The exception escapes the handler, and the registry turns its text into
                       // the error message.
                       throw std::runtime_error("boom");
                   },
                   [](const Reply& reply) {
                       ASSERT_TRUE(std::holds_alternative<ChannelError>(reply));
                       EXPECT_EQ(std::get<ChannelError>(reply).code, "NATIVE_HANDLER_FAILED");
                       EXPECT_EQ(std::get<ChannelError>(reply).message, "boom");
                   }},
        AnswerCase{"AnswerFromAnotherThreadArrivesOnTheChannelThread",
                   [](const MethodCall&, std::unique_ptr<MethodResult> result) {
                       // The answer is given from another thread, so it is posted back behind the
                       // already queued probe; join keeps the handler running until the answer is
                       // given.
                       std::thread([r = std::move(result)] { r->success("later"); }).join();
                   },
                   [](const Reply& reply) {
                       ASSERT_TRUE(std::holds_alternative<json>(reply));
                       EXPECT_EQ(std::get<json>(reply), "later");
                   }},
        AnswerCase{"MissingHandler", nullptr,
                   [](const Reply& reply) {
                       ASSERT_TRUE(std::holds_alternative<MissingHandler>(reply));
                       EXPECT_EQ(std::get<MissingHandler>(reply).channel, "v2ray");
                       EXPECT_EQ(std::get<MissingHandler>(reply).method, "start");
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MethodChannelTest, SlowCallNeitherBlocksTheCallerNorLetsLaterCallsOvertake) {
    ChannelThread thread;
    ChannelRegistry registry(thread);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Needs no lock: only the channel thread writes it, and the test reads it after stop() has
    // joined that thread.
    std::vector<std::string> handled; // touched on the channel thread only
    registry.setHandler("v2ray", [&](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        if (call.method == "runHelper") {
            // Blocks the channel thread until the test releases it, after all four calls are
            // queued.
            released.wait(); // a route-helper run that takes its time
        }
        handled.push_back(call.method);
        result->success(call.method);
    });
    Replies replies;

    // invoke() returns while the first handler is still blocked; were it to wait for the
    // handler, the release below would never be reached.
    registry.invoke("v2ray", {"runHelper", nullptr}, replies.callback());
    for (const char* method : {"isRunning", "stop", "getXrayLastError"}) {
        registry.invoke("v2ray", {method, nullptr}, replies.callback());
    }
    // The release comes after the loop, so the three later calls are queued while the first one
    // still blocks.
    release.set_value();

    auto received = replies.waitFor(4);
    std::vector<std::string> answered;
    for (const auto& r : received) {
        answered.push_back(std::get<json>(r.reply).get<std::string>());
    }
    const std::vector<std::string> expected{"runHelper", "isRunning", "stop", "getXrayLastError"};
    // Replies arrive in posting order, so a call queued behind a slow one waits instead of
    // overtaking it.
    EXPECT_EQ(answered, expected);
    thread.stop();
    EXPECT_EQ(handled, expected);
}

// A handler blocked until the test lets it go, as a call waiting on an unanswering service.
// Everything it touches is shared: a stop leaves it running behind the test's back.
struct Blocker {
    std::promise<void> entered;
    std::promise<void> release;
    std::promise<void> left;
    std::shared_future<void> released = release.get_future().share();

    // The handler holds the shared_ptr, so the promises stay alive for a handler that a stop
    // leaves running.
    static MethodHandler handler(std::shared_ptr<Blocker> blocker) {
        return [blocker](const MethodCall& call, std::unique_ptr<MethodResult> result) {
            if (call.method == "block") {
                // Tells the test that the channel thread is now inside the handler.
                blocker->entered.set_value();
                blocker->released.wait();
            }
            result->success(call.method);
            if (call.method == "block") {
                // Set after success, so once the test sees it, the late answer has already been
                // given.
                blocker->left.set_value();
            }
        };
    }
};

bool isChannelClosed(const Received& received) {
    const auto* error = std::get_if<ChannelError>(&received.reply);
    return error && error->code == "CHANNEL_CLOSED";
}

TEST(MethodChannelTest, StopClosesWaitingCallsWithoutWaitingForABlockedOne) {
    // Held by unique_ptr, so the test can destroy the thread while the registry lives on.
    auto thread = std::make_unique<ChannelThread>();
    ChannelRegistry registry(*thread);
    auto blocker = std::make_shared<Blocker>();
    auto entered = blocker->entered.get_future();
    auto left = blocker->left.get_future();
    // Lets the handler go however the test ends, so that it never outlives the process.
    std::unique_ptr<Blocker, void (*)(Blocker*)> releaseAtEnd(
        blocker.get(), [](Blocker* b) { b->release.set_value(); });
    // The kept call is posted before the blocking one, so kept is set by the time entered fires.
    std::shared_ptr<MethodResult> kept;
    registry.setHandler("v2ray", Blocker::handler(blocker));
    registry.setHandler("kept", [&kept](const MethodCall&, std::unique_ptr<MethodResult> result) {
        kept = std::move(result); // answered later from the test's thread
    });
    Replies keptReply, blocked, queued, later;

    registry.invoke("kept", {"keep", nullptr}, keptReply.callback());
    registry.invoke("v2ray", {"block", nullptr}, blocked.callback());
    // Waits until the channel thread is blocked, so the next call is queued behind it.
    entered.wait();
    registry.invoke("v2ray", {"queued", nullptr}, queued.callback());
    // Posted back to the channel thread, behind the blocked call.
    kept->success("late");

    // The blocked handler outlasts the 10 ms grace, so the stop drops it; blocked and queued get
    // CHANNEL_CLOSED here, and the queued delivery of the kept answer runs as its own drop
    // callback.
    thread->stop(10ms);

    // Everything that waited is answered, here; the answer already given keeps its value.
    for (Replies* r : {&blocked, &queued}) {
        const auto received = r->waitFor(1);
        ASSERT_EQ(received.size(), 1u);
        EXPECT_TRUE(isChannelClosed(received[0]));
        // Delivered by stop() on the test's thread, not by the channel thread.
        EXPECT_EQ(received[0].thread, std::this_thread::get_id());
    }
    ASSERT_EQ(keptReply.waitFor(1).size(), 1u);
    // The kept answer was already given, so the stop delivers "late" instead of closing that call.
    EXPECT_EQ(std::get<json>(keptReply.waitFor(1)[0].reply), "late");

    // Made after the stop, so it is answered CHANNEL_CLOSED at once on the caller's thread.
    registry.invoke("v2ray", {"isRunning", nullptr}, later.callback());
    ASSERT_EQ(later.waitFor(1).size(), 1u);
    EXPECT_TRUE(isChannelClosed(later.waitFor(1)[0]));
    EXPECT_EQ(later.waitFor(1)[0].thread, std::this_thread::get_id());

    // The blocked handler finishes on its own after the stop; its late answer goes nowhere.
    thread.reset();
    // Releasing lets the left-behind handler finish; its success finds the call already answered
    // and is dropped.
    releaseAtEnd.reset();
    // left is set after that success, so the counts below would include any late reply.
    left.wait();
    // Still exactly one reply each: the handler's late answer reached neither call.
    EXPECT_EQ(blocked.waitFor(1).size(), 1u);
    EXPECT_EQ(queued.waitFor(1).size(), 1u);
}

TEST(MethodChannelTest, RegistryOutlivingItsThreadAnswersChannelClosed) {
    auto thread = std::make_unique<ChannelThread>();
    ChannelRegistry registry(*thread);
    registry.setHandler("v2ray", [](const MethodCall&, std::unique_ptr<MethodResult> result) {
        result->success(true);
    });
    // The thread is destroyed before any call, so the registry's poster finds no queue and the
    // call below is closed at once.
    thread.reset();

    Replies replies;
    registry.invoke("v2ray", {"isRunning", nullptr}, replies.callback());
    const auto received = replies.waitFor(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(isChannelClosed(received[0]));
    // With no channel thread left, the closing answer runs on the caller's thread.
    EXPECT_EQ(received[0].thread, std::this_thread::get_id());
}

} // namespace
} // namespace zuvo::channel
