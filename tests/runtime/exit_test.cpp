// The exit operation with its shutdown chain, and the fatal-error screen.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "runtime/runtime.h"
#include "runtime/text_screen.h"
#include "support/machine_fixture.h"

namespace {

using test_support::SystemFixture;

// A module that registers a shutdown procedure the way the system's modules
// do: it keeps the head it replaced and puts it back when it has run.
struct Module {
  // Keeps references to the chain and the log, so both must outlive the module.
  Module(runtime::ShutdownChain& chain, std::string name, std::vector<std::string>& log)
      : chain(chain), name(std::move(name)), log(log) {}
  // The registered procedure captures this module's address, so the module must not move or go
  // away before the chain has run. RegisterShutdown returns the head it replaced, which is kept
  // for the procedure to restore.
  void Register() {
    saved = chain.RegisterShutdown([this] {
      // The name is logged before a possible nested exit, so a procedure that exits from inside
      // still appears in the log.
      log.push_back(name);
      if (exit_inside) chain.ExitProgram(*exit_inside);
      // Putting the old head back is what gives the module registered before this one its turn.
      chain.SetHead(saved);
    });
  }
  runtime::ShutdownChain& chain;
  std::string name;
  std::vector<std::string>& log;
  runtime::ShutdownProcedure saved;
  // Looked at when the procedure runs, not when it is registered, so a test may set it after
  // Register. Empty means that the procedure runs through normally.
  std::optional<uint8_t> exit_inside;
};

// Reads cells in screen order and goes on at column 0 of the next row after column 79. The wrap is
// checked before each read, so text that ends exactly at the right edge does not touch the next
// row. The row has no upper limit here; the caller must keep the length on the screen.
std::string TextFrom(const platform::VideoBios& bios, int row, int column, size_t length) {
  std::string text;
  for (size_t i = 0; i < length; ++i, ++column) {
    if (column == platform::VideoBios::kTextColumns) {
      column = 0;
      ++row;
    }
    text.push_back(static_cast<char>(bios.TextCharacter(row, column)));
  }
  return text;
}

TEST(ShutdownChain, RunsInReverseOrderOfRegistration) {
  SystemFixture f;
  auto& chain = f.system->runtime.chain;
  std::vector<std::string> log;
  Module music(chain, "music", log), graphics(chain, "graphics", log), timer(chain, "timer", log);
  // Registration order decides the result: each module saves the one before it, so the last to
  // register is the first to run.
  for (Module* m : {&music, &graphics, &timer}) m->Register();
  EXPECT_EQ(f.ExitCodeOf([&] { chain.ExitProgram(7); }), 7);
  EXPECT_EQ(log, (std::vector<std::string>{"timer", "graphics", "music"}));
  EXPECT_FALSE(chain.HasHead());
}

TEST(ShutdownChain, ExitFromInsideAProcedureEndsAtOnceWithTheNewCode) {
  SystemFixture f;
  auto& chain = f.system->runtime.chain;
  std::vector<std::string> log;
  Module music(chain, "music", log), graphics(chain, "graphics", log), timer(chain, "timer", log);
  for (Module* m : {&music, &graphics, &timer}) m->Register();
  graphics.exit_inside = 255;
  // The file is left open on purpose, to show that the end of the process cleans up even when the
  // exit came from inside a procedure.
  f.machine->dos().Create("INTRO.$$$", /*temporary=*/true);
  // The outer exit asks for code 0; the nested one replaces it with 255, and music never gets its
  // turn.
  EXPECT_EQ(f.ExitCodeOf([&] { chain.ExitProgram(0); }), 255);
  EXPECT_EQ(log, (std::vector<std::string>{"timer", "graphics"}));
  EXPECT_EQ(chain.exit_code(), 255);
  // The process end closed the files and removed the temporary one.
  EXPECT_EQ(f.machine->dos().OpenFileCount(), 0u);
  EXPECT_FALSE(f.folder.Exists("INTRO.$$$"));
}

TEST(ShutdownChain, ExitFromInsideAnInterruptHandlerRunsTheChainAsFromTheMainPath) {
  SystemFixture f;
  auto& chain = f.system->runtime.chain;
  std::vector<std::string> log;
  Module music(chain, "music", log), timer(chain, "timer", log);
  for (Module* m : {&music, &timer}) m->Register();
  constexpr uint8_t kKeyboardIrq = 1;
  f.machine->vectors().Set(platform::Pic::kVectorBase + kKeyboardIrq,
                           [&] { chain.ExitProgram(255); });
  // The main path waits on the display while the line is raised.
  const int code = f.ExitCodeOf([&] {
    // The key interrupt falls due one millisecond of virtual time ahead. Each poll of the status
    // port moves the clock to the beam's next edge, and a visible line has two of them, so the
    // time is reached after some dozens of polls.
    f.machine->Schedule(f.machine->now() + 1'000'000, [&] { f.machine->RaiseIrq(kKeyboardIrq); });
    // The loop has no exit of its own. Its bound is far above the polls needed, and the handler's
    // ExitProgram is expected to cut it short.
    for (int i = 0; i < 1'000'000; ++i) f.machine->In8(platform::Vga::kInputStatus);
  });
  EXPECT_EQ(code, 255);
  EXPECT_EQ(log, (std::vector<std::string>{"timer", "music"}));
}

TEST(FatalError, LeavesOneBrightWhiteLineOnRowTwoOfTheTextScreen) {
  SystemFixture f({"-RUN"}, 512, /*start_mode=*/0x13);
  auto& runtime = f.system->runtime;
  std::vector<std::string> log;
  Module graphics(runtime.chain, "graphics", log);
  graphics.Register();
  std::string on_screen_when_chain_ran;
  // Registered last, so it runs first and sees the screen before the other procedures do. The 14
  // cells it reads are exactly "Aborted: (255)", which proves that the message is written before
  // the chain starts. saved is captured by reference because it gets its value only when
  // RegisterShutdown returns.
  runtime::ShutdownProcedure saved = runtime.chain.RegisterShutdown([&] {
    on_screen_when_chain_ran = TextFrom(f.machine->video_bios(), 2, 2, 14);
    runtime.chain.SetHead(saved);
  });

  EXPECT_EQ(f.ExitCodeOf([&] { runtime.FatalError(255, "File not found in bank: X.PCX"); }), 255);
  const auto& bios = f.machine->video_bios();
  EXPECT_EQ(bios.GetMode(), 0x03);
  const std::string line = "Aborted: (255) File not found in bank: X.PCX";
  EXPECT_EQ(TextFrom(bios, 2, 2, line.size()), line);
  for (int row = 0; row < platform::VideoBios::kTextRows; ++row) {
    for (int column = 0; column < platform::VideoBios::kTextColumns; ++column) {
      // The line is 44 characters long, so it covers columns 2 to 45 of row 2 and does not wrap.
      const bool in_line = row == 2 && column >= 2 && column < 2 + static_cast<int>(line.size());
      SCOPED_TRACE(testing::Message() << row << "," << column);
      ASSERT_EQ(bios.TextAttribute(row, column), in_line ? 0x0F : 0x07);
      if (!in_line) {
        ASSERT_EQ(bios.TextCharacter(row, column), ' ');
      }
    }
  }
  // The console receives only five line ends, so the message itself does not go through it. They
  // take the cursor from row 0 to row 5, below the message.
  EXPECT_EQ(f.console, "\r\n\r\n\r\n\r\n\r\n");
  EXPECT_EQ(bios.cursor_row(), 5);
  EXPECT_EQ(bios.cursor_column(), 0);
  EXPECT_EQ(on_screen_when_chain_ran, "Aborted: (255)");
  EXPECT_EQ(log, (std::vector<std::string>{"graphics"}));
}

TEST(FatalError, LongMessageContinuesOnTheNextRowFromItsFirstColumn) {
  struct Case {
    uint8_t code;
    size_t message_length;
  };
  // With code 255 the text before the message takes 15 characters, so a message of 64 makes a line
  // of 79: one more than row 2 holds from column 2. The 400 case goes beyond the longest line that
  // is shown.
  for (const Case& c : {Case{255, 64}, Case{255, 100}, Case{3, 100}, Case{255, 400}}) {
    SCOPED_TRACE(testing::Message() << int{c.code} << " " << c.message_length);
    SystemFixture f;
    std::string message;
    for (size_t i = 0; i < c.message_length; ++i)
      message.push_back(static_cast<char>('a' + i % 26));
    EXPECT_EQ(f.ExitCodeOf([&] { f.system->runtime.FatalError(c.code, message); }), c.code);
    // The whole line is cut at 255 characters, prefix included: 15 + 400 = 415 becomes 255.
    const std::string line =
        ("Aborted: (" + std::to_string(c.code) + ") " + message).substr(0, 255);
    const auto& bios = f.machine->video_bios();
    EXPECT_EQ(TextFrom(bios, 2, 2, 78), line.substr(0, 78));  // 78 characters fit on row 2
    EXPECT_EQ(TextFrom(bios, 3, 0, line.size() - 78), line.substr(78));
    EXPECT_EQ(bios.TextAttribute(3, 0), 0x0F);
    // Finds the cell just behind the text, which must be untouched. For 255 characters, 2 + 255 =
    // 257 cells give row 2 + 3 = 5 and column 17.
    const int end_row = 2 + static_cast<int>((2 + line.size()) / 80);
    const int end_column = static_cast<int>((2 + line.size()) % 80);
    EXPECT_EQ(bios.TextCharacter(end_row, end_column), ' ');
    EXPECT_EQ(bios.TextAttribute(end_row, end_column), 0x07);
  }
}

TEST(ExitWithMessage, SwitchesToTextModeAndLeavesItsOneLineOnTheConsole) {
  SystemFixture f({"-RUN"}, 512, /*start_mode=*/0x13);
  EXPECT_EQ(f.ExitCodeOf([&] { f.system->runtime.ExitWithMessage("Not enough memory", 255); }),
            255);
  const auto& bios = f.machine->video_bios();
  EXPECT_EQ(bios.GetMode(), 0x03);
  EXPECT_EQ(f.console, "Not enough memory\r\n");
  // Unlike the fatal error, this message goes through the console, and it also appears on the
  // screen from the top left corner.
  EXPECT_EQ(TextFrom(bios, 0, 0, 17), "Not enough memory");
  EXPECT_EQ(bios.cursor_row(), 1);
}

TEST(TextScreen, WriteTextAtStopsAtTheEndOfTextMemory) {
  platform::ConventionalMemory memory;
  // Row 204 holds the last 64 cells of the 32 KiB of text memory.
  runtime::WriteTextAt(memory, 60, 204, "ABCDEFGH");
  const uint32_t base = 0xB8000 + 204 * 160;
  // The text starts one cell to the right of the column passed in: 60 puts the A in cell 61, the B
  // in 62 and the C in 63. The D would be the first character past the end and is dropped.
  EXPECT_EQ(memory.Read8(base + 61 * 2), 'A');
  EXPECT_EQ(memory.Read8(base + 63 * 2), 'C');
  EXPECT_EQ(memory.Read8(base + 63 * 2 + 1), 0x0F);
  // 0xB8000 + 0x8000 is 0xC0000, where the remaining characters would land without the limit.
  for (uint32_t i = 0; i < 64; ++i) EXPECT_EQ(memory.Read8(0xB8000 + 0x8000 + i), 0) << i;
  // Here even the first character lies outside: 255 * 160 + 256 * 2 = 41312, beyond the 32768
  // bytes of text memory, so nothing may be written.
  runtime::WriteTextAt(memory, 255, 255, std::string(255, 'Z'));
  for (uint32_t i = 0; i < 0x8000; ++i) ASSERT_EQ(memory.Read8(0xC0000 + i), 0) << i;
}

TEST(TextScreen, NumberToTextGivesPlainDecimalDigits) {
  EXPECT_EQ(runtime::NumberToText(0), "0");
  EXPECT_EQ(runtime::NumberToText(255), "255");
  EXPECT_EQ(runtime::NumberToText(-42), "-42");
  EXPECT_EQ(runtime::NumberToText(INT32_MAX), "2147483647");
  // The smallest value has no positive counterpart in 32 bits, so a conversion that simply negates
  // first would overflow.
  EXPECT_EQ(runtime::NumberToText(INT32_MIN), "-2147483648");
}

}  // namespace
