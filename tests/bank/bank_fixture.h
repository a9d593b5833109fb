// A system over a temporary folder holding the bank "intro.-0", with the
// bank module initialised as the intro driver does it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bank/bank.h"
#include "platform/machine.h"
#include "support/bank_builder.h"
#include "support/machine_fixture.h"

namespace bank_test {

struct BankFixture : test_support::SystemFixture {
  explicit BankFixture(const std::vector<uint8_t>& bank_file, uint32_t heap_kb = 512)
      : SystemFixture({"-RUN"}, heap_kb) {
    folder.Write("intro.-0", bank_file);
    bank().InitBank();
    bank().BankName = "intro.-0";
  }

  bank::Bank& bank() { return system->bank; }

  // The rest of the open member, read in pieces of `piece` bytes.
  std::string ReadRest(size_t piece = 2048) {
    std::string out;
    std::vector<uint8_t> buffer(piece);
    for (int guard = 0; guard < 100000; ++guard) {
      const uint16_t got = bank().ReadMember(buffer);
      out.append(buffer.begin(), buffer.begin() + got);
      if (bank().MemberEof()) break;
    }
    return out;
  }

  // The characters of a text row from a column on, trailing blanks removed.
  std::string TextRow(int row, int column = 0) const {
    std::string text;
    for (int c = column; c < platform::VideoBios::kTextColumns; ++c) {
      text.push_back(static_cast<char>(machine->video_bios().TextCharacter(row, c)));
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  bool TempExists() const { return folder.Exists("INTRO.$$$"); }
};

}  // namespace bank_test
