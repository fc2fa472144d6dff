// The NINA-W identity answers as the module gives them: a bare quoted string on a line of
// its own, with no "+GMx:" key, between the other answers of a read.

#include <gtest/gtest.h>

#include <string>

#include "modules/ninaw/NinaWReplies.h"
#include "modules/ninaw/NinaWTables.h"

namespace {

using modules::ninaw::ParseReplies;
namespace slot = modules::ninaw::slot;

// "ATE0" first (echoed, as echo is still on), then the identity rows, then the MAC query.
const std::string kEchoOff = "ATE0\r\r\nOK\r\n";
const std::string kIdentity =
    "\r\n\"u-blox\"\r\n\r\nOK\r\n"
    "\r\n\"NINA-W102\"\r\n\r\nOK\r\n"
    "\r\n\"2.1.0-017\"\r\n\r\nOK\r\n"
    "\r\n\"0204391801550761\"\r\n\r\nOK\r\n";
const std::string kMac = "\r\n+UMLA:D4CA6EFD0A32\r\n\r\nOK\r\n";

TEST(NinaWIdentity, BareAnswersAreReadAsTheLineBeforeTheirOk) {
  const auto store = ParseReplies(kEchoOff + kIdentity + kMac);
  EXPECT_EQ(store.R[0], "u-blox");
  EXPECT_EQ(store.R[slot::Model], "NINA-W102");
  EXPECT_EQ(store.R[slot::Firmware], "2.1.0-017");
  EXPECT_EQ(store.R[3], "0204391801550761");
  EXPECT_EQ(store.R[slot::MacAddress], "D4CA6EFD0A32");
}

TEST(NinaWIdentity, UnsolicitedCodesAndARefusedQueryKeepTheOrder) {
  // An event between two answers belongs to neither; a refused query has no value, and
  // the next answer is still the next row's.
  const std::string replies = kEchoOff + "\r\n\"u-blox\"\r\n\r\nOK\r\n\r\n+UUWLD:0,0\r\n" +
                              "\r\nERROR\r\n" + "\r\n\"2.1.0-017\"\r\n\r\nOK\r\n" +
                              "\r\n+STARTUP\r\n\r\n\"0204391801550761\"\r\n\r\nOK\r\n" + kMac;
  const auto store = ParseReplies(replies);
  EXPECT_EQ(store.R[0], "u-blox");
  EXPECT_EQ(store.R[slot::Model], "");
  EXPECT_EQ(store.R[slot::Firmware], "2.1.0-017");
  EXPECT_EQ(store.R[3], "0204391801550761");
}

TEST(NinaWIdentity, EchoedQueriesAreNotTakenForAnswers) {
  // Echo left on: each query comes back before its answer.
  const std::string replies = kEchoOff + "AT+GMI\r\r\n\"u-blox\"\r\n\r\nOK\r\n" +
                              "AT+GMM\r\r\n\"NINA-W102\"\r\n\r\nOK\r\n";
  const auto store = ParseReplies(replies);
  EXPECT_EQ(store.R[0], "u-blox");
  EXPECT_EQ(store.R[slot::Model], "NINA-W102");
}

}  // namespace
