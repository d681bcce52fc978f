// The state dump's JSON: the exact bytes the end-to-end expectations compare, and game text in it
// decoded through the run's code page.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/StateDump.h"
#include "game/KesRuntime.h"
#include "platform/TextCodec.h"
#include "world/LGD_System.h"

namespace {

// Checks the dump against hand-built runtime state, with no game running. The dump takes switches,
// variables and the code page from the runtime's globals, and slot and error from the context, so
// each test points both at its own locals first. One test compares raw bytes; the other parses the
// JSON and compares the error text alone.
TEST(StateDump, IsOneCompactLineWithTheKeysInTheirOrder) {
  TKesRuntimeScope runtime;
  TKesgSystem system;
  system.SceneId = 6;
  system.FrameCount = 46;
  // Setting only number 2 makes the list two long, with number 1 dumped as false.
  system.SetSwitch(2, 1);
  system.SetVariable(2, -7);
  system.SetVariable(3, INT32_MAX);
  Kes().system = &system;
  const std::string error = "bad \"x\" \\ here\n\tand a bell \x07";
  kes::TDumpContext context;
  context.slot = 100;
  context.error = &error;
  EXPECT_EQ(kes::StateDumpJson(context),
            "{\"scene\":6,\"frame\":46,\"slot\":100,\"switches\":[false,true],\"variables\":[0,-7,2147483647],"
            "\"error\":\"bad \\\"x\\\" \\\\ here\\n\\tand a bell \\u0007\",\"message\":[]}\n");

  // Without a system the scene and frame fall to 0 and the lists are empty, but the slot still
  // comes from the context.
  Kes().system = nullptr;
  context.error = nullptr;
  EXPECT_EQ(kes::StateDumpJson(context),
            "{\"scene\":0,\"frame\":0,\"slot\":100,\"switches\":[],\"variables\":[],\"error\":null,\"message\":[]}\n");
}

TEST(StateDump, GameTextInTheErrorIsDecodedThroughTheRunsCodePage) {
  const struct Case {
    const char* codePage;  // nullptr: the run ended before it had one
    std::string message, expected;
  } cases[] = {
      {"CP932", "Cannot open file \"\x83\x5e\x83\x43\x83\x67\x83\x8b.png\".",
       "Cannot open file \"\xe3\x82\xbf\xe3\x82\xa4\xe3\x83\x88\xe3\x83\xab.png\"."},  // katakana "title"
      {"WINDOWS-1252", "Caf\xe9", "Caf\xc3\xa9"},
      {nullptr, "Caf\xe9", "Caf\\xe9"},
      {"WINDOWS-1252", "\x81 is no character here", "\\x81 is no character here"},
      {"CP932", "/home/\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0/game", "/home/\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0/game"},
  };
  TKesRuntimeScope runtime;
  for (const Case& c : cases) {
    std::unique_ptr<platform::TextCodec> codec = c.codePage ? platform::CreateTextCodec(c.codePage) : nullptr;
    // The runtime holds a bare pointer; each pass replaces it before the next dump.
    Kes().codec = codec.get();
    kes::TDumpContext context;
    context.error = &c.message;
    // Parsing undoes the JSON escaping, so an undecodable byte is expected as a plain backslash, x
    // and two hex digits.
    EXPECT_EQ(nlohmann::json::parse(kes::StateDumpJson(context))["error"], c.expected) << c.message;
  }
}

}  // namespace
