// The interrupt controller and the machine's delivery of its lines.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/test_machine.h"

namespace {

using platform::Pic;
using platform_test::TestMachine;

constexpr uint8_t kEndOfInterrupt = 0x20;

// Installs on each line a handler that logs the line and, when `eoi` says
// so, ends the interrupt.
struct LineLog {
  explicit LineLog(platform::Machine& machine) : machine(machine) {}
  void Install(uint8_t irq, bool eoi = true) {
    machine.vectors().Set(Pic::kVectorBase + irq, [this, irq, eoi] {
      entered_with_interrupts_on |= machine.interrupts_enabled();
      log.push_back(irq);
      if (eoi) machine.Out8(Pic::kCommandPort, kEndOfInterrupt);
    });
  }
  platform::Machine& machine;
  std::vector<int> log;
  bool entered_with_interrupts_on = false;
};

// The controller's choice written out as the priority chain: from line 0
// down, a line in service stops the search; the first requested line that
// the mask lets through goes.
std::optional<uint8_t> PriorityChain(uint8_t requests, uint8_t mask, uint8_t in_service) {
  for (uint8_t irq = 0; irq < 8; ++irq) {
    if (in_service & (1u << irq)) return std::nullopt;
    if ((requests & (1u << irq)) && !(mask & (1u << irq))) return irq;
  }
  return std::nullopt;
}

TEST(Interrupts, TheDeliverableLineFollowsThePriorityChainForEveryState) {
  for (uint8_t mask : {0x00, 0x01, 0x24, 0x7F, 0xFE, 0xFF}) {
    for (unsigned in_service = 0; in_service < 256; ++in_service) {
      for (unsigned requests = 0; requests < 256; ++requests) {
        Pic pic;
        pic.Out8(Pic::kDataPort, mask);
        for (uint8_t irq = 0; irq < 8; ++irq) {
          if (!(in_service & (1u << irq))) continue;
          pic.Request(irq);
          pic.Acknowledge(irq);
        }
        for (uint8_t irq = 0; irq < 8; ++irq) {
          if (requests & (1u << irq)) pic.Request(irq);
        }
        ASSERT_EQ(pic.Deliverable(), PriorityChain(static_cast<uint8_t>(requests), mask,
                                                   static_cast<uint8_t>(in_service)))
            << "mask " << int(mask) << " in service " << in_service << " requests " << requests;
      }
    }
  }
}

TEST(Interrupts, MaskedLineIsHeldUntilUnmasked) {
  TestMachine m;
  LineLog lines(*m);
  lines.Install(3);
  m->Out8(Pic::kDataPort, 0x08);
  m->RaiseIrq(3);
  EXPECT_TRUE(lines.log.empty());
  EXPECT_EQ(m->pic().requests() & 0x08, 0x08);
  EXPECT_EQ(m->In8(Pic::kDataPort), 0x08);
  m->Out8(Pic::kDataPort, 0x00);  // taken at this port access
  EXPECT_EQ(lines.log, (std::vector<int>{3}));
  EXPECT_EQ(m->pic().requests(), 0);
  EXPECT_EQ(m->pic().in_service(), 0);
}

TEST(Interrupts, PendingLinesAreTakenHighestPriorityFirstWhenTheFlagIsSet) {
  TestMachine m;
  LineLog lines(*m);
  for (uint8_t irq : {2, 5, 7}) lines.Install(irq);
  m->Cli();
  for (uint8_t irq : {7, 5, 2}) m->RaiseIrq(irq);
  m->Out8(0x80, 0);  // port accesses with the flag clear take nothing
  EXPECT_TRUE(lines.log.empty());
  m->Sti();
  EXPECT_EQ(lines.log, (std::vector<int>{2, 5, 7}));
  EXPECT_FALSE(lines.entered_with_interrupts_on);
  EXPECT_TRUE(m->interrupts_enabled());
}

TEST(Interrupts, LineInServiceBlocksEqualAndLowerLinesUntilEndOfInterrupt) {
  TestMachine m;
  LineLog lines(*m);
  int served_3 = 0;
  m->vectors().Set(Pic::kVectorBase + 3, [&] {
    lines.log.push_back(3);
    if (++served_3 > 1) m->Out8(Pic::kCommandPort, kEndOfInterrupt);  // the first time: no EOI
  });
  lines.Install(1);
  lines.Install(4);

  m->RaiseIrq(3);
  EXPECT_EQ(m->pic().in_service(), 0x08);
  m->RaiseIrq(4);
  m->RaiseIrq(3);
  EXPECT_EQ(lines.log, (std::vector<int>{3}));
  m->RaiseIrq(1);  // a higher line still gets through; its EOI ends line 1 only
  EXPECT_EQ(lines.log, (std::vector<int>{3, 1}));
  EXPECT_EQ(m->pic().in_service(), 0x08);

  m->Out8(Pic::kCommandPort, kEndOfInterrupt);
  EXPECT_EQ(lines.log, (std::vector<int>{3, 1, 3, 4}));
  EXPECT_EQ(m->pic().in_service(), 0);
}

TEST(Interrupts, HandlerThatSetsTheFlagLetsOnlyHigherLinesIn) {
  TestMachine m;
  LineLog lines(*m);
  lines.Install(1);
  lines.Install(5);
  std::vector<std::string> trace;
  m->vectors().Set(Pic::kVectorBase + 3, [&] {
    trace.push_back(m->interrupts_enabled() ? "3 on" : "3 off");
    m->Sti();
    m->RaiseIrq(5);
    m->RaiseIrq(1);
    trace.push_back("3 after " + std::to_string(lines.log.size()));
    m->Out8(Pic::kCommandPort, kEndOfInterrupt);
  });
  m->RaiseIrq(3);
  EXPECT_EQ(trace, (std::vector<std::string>{"3 off", "3 after 1"}));
  EXPECT_EQ(lines.log, (std::vector<int>{1, 5}));
  EXPECT_TRUE(m->interrupts_enabled());
}

TEST(Interrupts, SpecificEndOfInterruptAndReadingTheInServiceRegister) {
  TestMachine m;
  LineLog lines(*m);
  lines.Install(2, /*eoi=*/false);
  lines.Install(6, /*eoi=*/false);
  m->RaiseIrq(6);
  m->Out8(Pic::kCommandPort, 0x0B);  // port 20h reads the in-service register
  EXPECT_EQ(m->In8(Pic::kCommandPort), 0x40);
  m->RaiseIrq(2);
  EXPECT_EQ(m->In8(Pic::kCommandPort), 0x44);
  m->Out8(Pic::kCommandPort, 0x66);  // specific EOI for line 6, below the one in service
  EXPECT_EQ(m->In8(Pic::kCommandPort), 0x04);
  m->Cli();
  m->RaiseIrq(6);
  m->Out8(Pic::kCommandPort, 0x0A);  // back to the request register
  EXPECT_EQ(m->In8(Pic::kCommandPort), 0x40);
}

TEST(Interrupts, InitialisationWordsAreCountedFromTheFirstWord) {
  struct Case {
    uint8_t icw1;
    int words;  // words that follow on the data port before the mask
  };
  for (const Case& c : {Case{0x11, 3}, Case{0x13, 2}, Case{0x10, 2}, Case{0x12, 1}}) {
    SCOPED_TRACE(c.icw1);
    TestMachine m;
    m->Out8(Pic::kDataPort, 0xFF);
    m->Out8(Pic::kCommandPort, c.icw1);
    EXPECT_EQ(m->pic().mask(), 0);
    for (int i = 0; i < c.words; ++i) m->Out8(Pic::kDataPort, 0xFF);
    EXPECT_EQ(m->pic().mask(), 0);
    m->Out8(Pic::kDataPort, 0x5A);
    EXPECT_EQ(m->pic().mask(), 0x5A);
  }
}

}  // namespace
