/*
 * Posts page messages as JSON text to a NativeFunctionDispatcher and checks which functions it
 * calls and what it replies. A message names a function, its arguments and a result id; the reply
 * carries that id back as promiseId, so the page can match the answer to its call. Functions
 * answer through a completion, at once or later, and the fixture records both calls and replies as
 * text. The tests separate three outcomes: a normal call, a call with unreadable arguments that
 * still gets a reply, and a message that is dropped in silence.
 */
#include "NativeFunctionDispatcher.h"
#include "PageScript.h"

#include <gtest/gtest.h>

using torvel::web::NativeFunctionCompletion;
using torvel::web::NativeFunctionDispatcher;
using torvel::web::PageScript;

namespace
{
// The callbacks capture this, so a Fixture must stay where it was built and must not be copied or
// moved.
struct Fixture
{
    juce::StringArray replies;          // "eventId payloadJson"
    juce::StringArray calls;            // name and argument JSON
    // Filled by "later", so that a test can answer after post() has returned, or after the
    // dispatcher is gone.
    NativeFunctionCompletion heldCompletion;

    // Owned by pointer so that a test can destroy it early. Declared last, it is also destroyed
    // first, while the lists its callbacks write to still exist. "echo" alone has a third member,
    // the reply for arguments that cannot be read.
    std::unique_ptr<NativeFunctionDispatcher> dispatcher = std::make_unique<NativeFunctionDispatcher> (
        std::vector<torvel::web::NativeFunctionEntry> {
            { "echo", [this] (const juce::Array<juce::var>& args, NativeFunctionCompletion done)
                      {
                          calls.add ("echo " + PageScript::toJson (args));
                          done (args.isEmpty() ? juce::var() : args[0]);
                      },
                      [] { return juce::var ("unreadable"); } },
            { "nothing", [this] (const juce::Array<juce::var>&, NativeFunctionCompletion done)
                         {
                             calls.add ("nothing");
                             done ({});
                         } },
            { "twice", [this] (const juce::Array<juce::var>&, NativeFunctionCompletion done)
                       {
                           calls.add ("twice");
                           done (1);
                           done (2);
                       } },
            { "later", [this] (const juce::Array<juce::var>&, NativeFunctionCompletion done)
                       {
                           calls.add ("later");
                           heldCompletion = std::move (done);
                       } } },
        [this] (const juce::String& eventId, const juce::var& payload)
        {
            replies.add (eventId + " " + PageScript::toJson (payload));
        });

    void post (const juce::String& text) { dispatcher->handlePageMessage (text); }
};

// All three parts are pasted in unescaped, so a test can pass broken JSON as params, a quoted or
// malformed id, or an escape inside the name.
juce::String invoke (const juce::String& name, const juce::String& params, const juce::String& resultId)
{
    return "{\"eventId\":\"__juce__invoke\",\"payload\":{\"name\":\"" + name + "\",\"params\":" + params
         + ",\"resultId\":" + resultId + "}}";
}
}

TEST (NativeFunctionDispatcher, CallsTheNamedFunctionAndRepliesWithItsResult)
{
    Fixture f;
    f.post (invoke ("echo", "[{\"a\":[1,2]},\"x\"]", "1000001"));
    f.post (invoke ("nothing", "[]", "1000002"));

    EXPECT_EQ (f.calls, juce::StringArray ({ "echo [{\"a\":[1,2]},\"x\"]", "nothing" }));
    EXPECT_EQ (f.replies, juce::StringArray ({ "__juce__complete {\"promiseId\":1000001,\"result\":{\"a\":[1,2]}}",
                                               "__juce__complete {\"promiseId\":1000002,\"result\":null}" }));
}

TEST (NativeFunctionDispatcher, BracketsInsideTextAreNotNesting)
{
    Fixture f;
    // These are 200 opening brackets inside a text that begins with an escaped quote. A scan that
    // took that quote for the end of the text would count them all as nesting and refuse the call.
    const auto brackets = juce::String::repeatedString ("[{", 100);
    f.post (invoke ("echo", "[\"\\\"" + brackets + "\"]", "3"));

    EXPECT_EQ (f.replies, juce::StringArray ({ "__juce__complete {\"promiseId\":3,\"result\":\"\\\"" + brackets + "\"}" }));
}

TEST (NativeFunctionDispatcher, AnswersEachCallExactlyOnce)
{
    Fixture f;
    f.post (invoke ("twice", "[]", "5"));
    EXPECT_EQ (f.replies, juce::StringArray ({ "__juce__complete {\"promiseId\":5,\"result\":1}" }));

    f.post (invoke ("later", "[]", "6"));
    // The reply from "twice" is still the single entry, because "later" has only stored its
    // completion.
    EXPECT_TRUE (f.replies.size() == 1);
    f.heldCompletion ("done");
    f.heldCompletion ("again");
    // juce::StringArray gives an empty string for an index out of range, so a missing reply fails
    // here without a crash.
    EXPECT_EQ (f.replies[1], "__juce__complete {\"promiseId\":6,\"result\":\"done\"}");
    EXPECT_EQ (f.replies.size(), 2);
}

TEST (NativeFunctionDispatcher, CompletionAfterTheDispatcherIsGoneDoesNothing)
{
    Fixture f;
    f.post (invoke ("later", "[]", "9"));
    f.dispatcher.reset();
    // The completion outlives its dispatcher; calling it must neither touch the destroyed object
    // nor reach the reply callback.
    f.heldCompletion (true);
    EXPECT_TRUE (f.replies.isEmpty());
}

TEST (NativeFunctionDispatcher, MessagesNobodyCanWaitOnGetNoReplyAndCallNothing)
{
    // Not an invoke, no numeric result id, or no function of that name: no page
    // call can be waiting on these.
    const juce::StringArray messages {
        "",
        "not json",
        "[1,2]",
        "\"__juce__invoke\"",
        "{\"eventId\":\"__juce__invoke\"}",
        "{\"eventId\":\"other\",\"payload\":{\"name\":\"echo\",\"params\":[],\"resultId\":1}}",
        "{\"eventId\":\"__juce__invoke\",\"payload\":[\"echo\"]}",
        "{\"eventId\":\"__juce__invoke\",\"payload\":{\"name\":\"echo\",\"params\":[],\"resultId\":1},\"eventId\":\"other\"}",
        "{\"payload\":{\"name\":\"echo\",\"params\":[],\"resultId\":1}}",
        invoke ("unknown", "[]", "1"),
        invoke ("ECHO", "[]", "1"),
        invoke ("echo", "[]", "\"1\""),
        invoke ("echo", "[]", "null"),
        invoke ("echo", "[]", "[1]"),
        invoke ("echo", "[]", "1x"),
        invoke ("ec\\u0000ho", "[]", "1"),
        "{\"eventId\":\"__juce__invoke\",\"payload\":{\"name\":7,\"params\":[],\"resultId\":1}}",
        // Cut short: the id may be cut short too.
        "{\"eventId\":\"__juce__invoke\",\"payload\":{\"name\":\"echo\",\"params\":[],\"resultId\":1",
        "{\"eventId\":\"__juce__invoke\",\"payload\":{\"name\":\"echo\",\"params\":[\"open],\"resultId\":1}}",
    };

    // One fixture takes the whole list, so a single call or reply to one of the messages fails the
    // test, and the joined text printed then shows what got through.
    Fixture f;

    for (const auto& message : messages)
        f.post (message);

    EXPECT_TRUE (f.calls.isEmpty()) << f.calls.joinIntoString ("|");
    EXPECT_TRUE (f.replies.isEmpty()) << f.replies.joinIntoString ("|");
}

TEST (NativeFunctionDispatcher, ACallWhoseArgumentsCannotBeReadGetsTheFunctionsReplyForIt)
{
    // The framework's reader takes no \u0000 and the nesting is checked before it
    // runs; params must be an array. The function is not called, and its reply
    // for an unreadable call goes to the id the page waits on, once.
    const juce::StringArray messages {
        invoke ("echo", "[{\"preset\":{\"name\":\"nul\\u0000name\"}}]", "1000001"),
        invoke ("echo", juce::String::repeatedString ("[", 200000) + juce::String::repeatedString ("]", 200000), "1000002"),
        invoke ("echo", "{}", "3"),
        invoke ("echo", "\"a\"", "4"),
        invoke ("echo", "[1,,2]", "5"),
        // Keys in another order, spaces, and an id written as a decimal.
        " { \"payload\" : { \"resultId\" : 6.0 , \"params\" : [\"\\u0000\", {\"]\":\"}\\\"\"}] , \"name\" : \"echo\" } , \"eventId\" : \"__juce__invoke\" } ",
    };

    // Replies are compared in posting order, one for each message. In the sixth, brackets and an
    // escaped quote stand inside texts, so the end of params is found only by skipping over texts
    // properly, and the id after a nested value must not be mistaken.
    Fixture f;

    for (const auto& message : messages)
        f.post (message);

    f.post (invoke ("nothing", "[\"\\u0000\"]", "7"));   // no reply given for it: a void one

    EXPECT_TRUE (f.calls.isEmpty()) << f.calls.joinIntoString ("|");
    // The id 6.0 goes back as a decimal, which is the same number as 6 to the page's script.
    EXPECT_EQ (f.replies, juce::StringArray ({ "__juce__complete {\"promiseId\":1000001,\"result\":\"unreadable\"}",
                                               "__juce__complete {\"promiseId\":1000002,\"result\":\"unreadable\"}",
                                               "__juce__complete {\"promiseId\":3,\"result\":\"unreadable\"}",
                                               "__juce__complete {\"promiseId\":4,\"result\":\"unreadable\"}",
                                               "__juce__complete {\"promiseId\":5,\"result\":\"unreadable\"}",
                                               "__juce__complete {\"promiseId\":6.0,\"result\":\"unreadable\"}",
                                               "__juce__complete {\"promiseId\":7,\"result\":null}" }));
}
