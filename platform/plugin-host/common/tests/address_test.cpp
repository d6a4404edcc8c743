/*
 * Checks the IPv4, IPv6 and MAC address classes through their public operations, one group of
 * tests per class. Each group covers conversion between forms, refusal of bad text without loss of
 * the old value, ordering, and classification on both sides of a range's edge. The IP groups add
 * prefix splitting and the MAC group wrapping arithmetic. Tables of cases stream their input into
 * the failure message, so a failing row can be told from the others.
 */
#include "qor/common/IpAddress.h"
#include "qor/common/MacAddress.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using qor::common::CIpAddress;
using qor::common::CIpv6Address;
using qor::common::CMacAddress;

// ---- IPv4 ----

TEST(IpAddress, OctetsNumberTextAndBytesAgree) {
  CIpAddress fromOctets(192, 168, 1, 20);
  // In hex the octets are C0, A8, 01 and 14, the first being the most significant.
  CIpAddress fromNumber(0xC0A80114u);
  CIpAddress fromText("192.168.1.20");
  const uint8_t raw[4] = {192, 168, 1, 20};
  CIpAddress fromBytes(raw);
  EXPECT_EQ(fromOctets, fromNumber);
  EXPECT_EQ(fromOctets, fromText);
  EXPECT_EQ(fromOctets, fromBytes);
  EXPECT_EQ(fromOctets.ToU32(), 0xC0A80114u);
  EXPECT_EQ(fromOctets.ToString(), "192.168.1.20");
  EXPECT_EQ(fromOctets[0], 192);
  EXPECT_EQ(fromOctets[3], 20);
  EXPECT_EQ(CIpAddress().ToString(), "0.0.0.0");

  uint8_t out[4] = {};
  fromOctets.CopyTo(out);
  EXPECT_EQ(out[0], 192);
  EXPECT_EQ(out[1], 168);
  EXPECT_EQ(out[2], 1);
  EXPECT_EQ(out[3], 20);
}

TEST(IpAddress, CopyFromStringRefusesBadTextAndKeepsValue) {
  // Covers too few and too many parts, a part above 255, letters, blanks at either end, an empty
  // part and a sign.
  const char* bad[] = {"",         "1.2.3",    "1.2.3.4.5", "256.1.1.1", "a.b.c.d",
                       "1.2.3.4 ", " 1.2.3.4", "1..2.3",    "-1.2.3.4"};
  for (const char* text : bad) {
    // A fresh non-zero address for each text shows that a refusal neither clears nor partly
    // overwrites it.
    CIpAddress a(10, 0, 0, 1);
    EXPECT_FALSE(a.CopyFromString(text)) << text;
    EXPECT_EQ(a, CIpAddress(10, 0, 0, 1)) << text;
    EXPECT_THROW(CIpAddress{std::string(text)}, std::invalid_argument) << text;
  }
  CIpAddress a;
  // The explicit length 12 keeps the NUL and the four characters after it in the string; without
  // it the text would end at a valid 1.2.3.4.
  EXPECT_FALSE(a.CopyFromString(std::string("1.2.3.4\0junk", 12)));
  EXPECT_TRUE(a.CopyFromString("255.255.255.255"));
  EXPECT_TRUE(a.IsBroadcastAddr());
}

TEST(IpAddress, ComparisonsOrderAsNumbers) {
  // The first octet decides, although the other three are larger in the lower address.
  CIpAddress low(9, 255, 255, 255), high(10, 0, 0, 0);
  EXPECT_LT(low, high);
  EXPECT_LE(low, high);
  EXPECT_GT(high, low);
  EXPECT_GE(high, high);
  EXPECT_NE(low, high);
  CIpAddress copy = high;
  EXPECT_EQ(copy, high);
  // Writing through the index changes the copy alone, as the octets are held by value.
  copy[3] = 7;
  EXPECT_EQ(copy.ToString(), "10.0.0.7");
  EXPECT_EQ(high.ToString(), "10.0.0.0");
  // Index 4 is one past the last octet, and the checked access throws.
  EXPECT_THROW(copy[4], std::out_of_range);
}

TEST(IpAddress, NetworkHostAndSubnet) {
  struct Case {
    unsigned prefix;
    const char* network;
    const char* host;
  };
  // Length 20 splits the third octet: its value 2 lies in the low four bits, so it falls to the
  // host part. Length 40 behaves as 32.
  const Case cases[] = {
      {0, "0.0.0.0", "10.1.2.3"},  {8, "10.0.0.0", "0.1.2.3"},  {20, "10.1.0.0", "0.0.2.3"},
      {24, "10.1.2.0", "0.0.0.3"}, {32, "10.1.2.3", "0.0.0.0"}, {40, "10.1.2.3", "0.0.0.0"},
  };
  CIpAddress a("10.1.2.3");
  for (const Case& c : cases) {
    EXPECT_EQ(a.GetNetwork(c.prefix).ToString(), c.network) << c.prefix;
    EXPECT_EQ(a.GetHost(c.prefix).ToString(), c.host) << c.prefix;
  }
  EXPECT_TRUE(a.OnSameSubnet(CIpAddress("10.1.2.200"), 24));
  EXPECT_FALSE(a.OnSameSubnet(CIpAddress("10.1.3.3"), 24));
  // A length of 22 keeps the top six bits of the third octet, so 2 and 3 both mask to 0.
  EXPECT_TRUE(a.OnSameSubnet(CIpAddress("10.1.3.3"), 22));
}

TEST(IpAddress, AddressClasses) {
  struct Case {
    const char* text;
    bool multicast, broadcast, linkLocal;
  };
  // 223 and 240 lie just outside the multicast range of 224 to 239. The broadcast address must not
  // count as multicast.
  const Case cases[] = {
      {"224.0.0.5", true, false, false},        {"239.255.255.255", true, false, false},
      {"223.255.255.255", false, false, false}, {"240.0.0.1", false, false, false},
      {"255.255.255.255", false, true, false},  {"169.254.3.4", false, false, true},
      {"169.253.3.4", false, false, false},
  };
  for (const Case& c : cases) {
    CIpAddress a(c.text);
    EXPECT_EQ(a.IsMulticastAddr(), c.multicast) << c.text;
    EXPECT_EQ(a.IsBroadcastAddr(), c.broadcast) << c.text;
    EXPECT_EQ(a.IsLinkLocalAddr(), c.linkLocal) << c.text;
  }
}

// ---- IPv6 ----

TEST(Ipv6Address, TextRoundTripInCompressedForm) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Covers upper-case input, a run of zero groups, an address with nothing to compress and the
  // mapped form, which prints its last four octets in dotted decimal.
  const Case cases[] = {
      {"::", "::"},
      {"2001:DB8:0:0:0:0:0:1", "2001:db8::1"},
      {"fe80::1:2", "fe80::1:2"},
      {"::ffff:10.0.0.1", "::ffff:10.0.0.1"},
      {"1:2:3:4:5:6:7:8", "1:2:3:4:5:6:7:8"},
  };
  for (const Case& c : cases) {
    CIpv6Address a;
    ASSERT_TRUE(a.CopyFromString(c.in)) << c.in;
    EXPECT_EQ(a.ToString(), c.out) << c.in;
    // Parsing the printed text again must give the same octets.
    EXPECT_EQ(CIpv6Address(a.ToString()), a) << c.in;
  }
}

TEST(Ipv6Address, BadTextRefused) {
  // A bare IPv4 text is not taken as IPv6, and a prefix length after the address is refused, not
  // ignored.
  const char* bad[] = {"", ":::", "1:2:3:4:5:6:7:8:9", "12345::", "g::1", "1.2.3.4", "2001:db8::1/64"};
  for (const char* text : bad) {
    CIpv6Address a("2001::1");
    EXPECT_FALSE(a.CopyFromString(text)) << text;
    EXPECT_EQ(a, CIpv6Address("2001::1")) << text;
    EXPECT_THROW(CIpv6Address{std::string(text)}, std::invalid_argument) << text;
  }
}

TEST(Ipv6Address, BytesNetworkHostAndClasses) {
  CIpv6Address a("2001:db8:1:2::abcd");
  uint8_t out[16] = {};
  a.CopyTo(out);
  EXPECT_EQ(out[0], 0x20);
  EXPECT_EQ(out[1], 0x01);
  EXPECT_EQ(out[15], 0xCD);
  EXPECT_EQ(CIpv6Address(out), a);
  EXPECT_EQ(a[14], 0xAB);

  EXPECT_EQ(a.GetNetwork(32).ToString(), "2001:db8::");
  // The fourth group is 0002 and length 60 clears its last four bits, so the whole group becomes
  // zero and joins the compressed run.
  EXPECT_EQ(a.GetNetwork(60).ToString(), "2001:db8:1::");
  EXPECT_EQ(a.GetHost(64).ToString(), "::abcd");
  // 200 is capped at 128, which keeps the whole address.
  EXPECT_EQ(a.GetNetwork(200), a);
  EXPECT_TRUE(a.OnSameSubnet(CIpv6Address("2001:db8:1:2::1"), 64));
  EXPECT_FALSE(a.OnSameSubnet(CIpv6Address("2001:db8:1:3::1"), 64));
  EXPECT_LT(CIpv6Address("2001::1"), CIpv6Address("2001::2"));

  EXPECT_TRUE(CIpv6Address("ff02::5").IsMulticastAddr());
  EXPECT_FALSE(CIpv6Address("fe02::5").IsMulticastAddr());
  EXPECT_TRUE(CIpv6Address("fe80::1").IsLinkLocalAddr());
  // BF masked with C0 gives 80, the top of the link-local range; C0 in the next check stays C0 and
  // falls outside.
  EXPECT_TRUE(CIpv6Address("febf::1").IsLinkLocalAddr());
  EXPECT_FALSE(CIpv6Address("fec0::1").IsLinkLocalAddr());
  EXPECT_TRUE(CIpv6Address("::ffff:1.2.3.4").IsIpv4MappedAddr());
  EXPECT_FALSE(CIpv6Address("::fffe:1.2.3.4").IsIpv4MappedAddr());
  // The FF FF pair is in place, but the non-zero first group rules the address out.
  EXPECT_FALSE(CIpv6Address("1::ffff:1.2.3.4").IsIpv4MappedAddr());
  EXPECT_FALSE(CIpv6Address("ff02::1").IsBroadcastAddr());
}

// ---- MAC ----

TEST(MacAddress, ColonFormAndNumber) {
  CMacAddress a("00:00:00:00:00:01");
  EXPECT_EQ(a.ToU64(), 1u);
  EXPECT_EQ(a.ToString(), "00:00:00:00:00:01");
  // Both letter cases are read, while printing is in lower case.
  CMacAddress b("0A:1b:2C:3d:4E:5f");
  EXPECT_EQ(b.ToString(), "0a:1b:2c:3d:4e:5f");
  EXPECT_EQ(b.ToU64(), 0x0A1B2C3D4E5Full);
  EXPECT_EQ(b, CMacAddress(0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F));
  EXPECT_EQ(b[0], 0x0A);
  EXPECT_EQ(b[5], 0x5F);

  CMacAddress c;
  c.CopyFrom(0xFFFF0A1B2C3D4E5Full);  // only the low 48 bits count
  EXPECT_EQ(c, b);
  uint8_t out[6] = {};
  c.CopyTo(out);
  EXPECT_EQ(CMacAddress(out), b);
  EXPECT_EQ(CMacAddress().ToString(), "00:00:00:00:00:00");
}

TEST(MacAddress, BadTextRefused) {
  // Some of these have the right 17 characters and fail later: on the dashes, on the final g, or
  // on a colon where the first group's second digit belongs.
  const char* bad[] = {"",
                       "00:00:00:00:00",
                       "00:00:00:00:00:01:02",
                       "00-00-00-00-00-01",
                       "0:00:00:00:00:001",
                       "00:00:00:00:00:0g",
                       "000000000001"};
  for (const char* text : bad) {
    CMacAddress a("00:00:00:00:00:07");
    EXPECT_FALSE(a.CopyFromString(text)) << text;
    EXPECT_EQ(a.ToU64(), 7u) << text;
    EXPECT_THROW(CMacAddress{std::string(text)}, std::invalid_argument) << text;
  }
}

TEST(MacAddress, SteppingByAdditionAndMultiplication) {
  CMacAddress start("00:00:10:00:00:00");
  CMacAddress step("00:00:00:00:01:00");
  // The product is taken first: 3 times 0x100 is 0x300, which is then added to the start.
  CMacAddress third = start + step * 3;
  EXPECT_EQ(third.ToString(), "00:00:10:00:03:00");
  // Carry across octets.
  EXPECT_EQ((CMacAddress("00:00:00:00:00:ff") + CMacAddress("00:00:00:00:00:01")).ToString(),
            "00:00:00:00:01:00");
  // Wraps modulo 2^48, also for counts that overflow 64 bits in between.
  EXPECT_EQ((CMacAddress("ff:ff:ff:ff:ff:ff") + CMacAddress("00:00:00:00:00:02")).ToU64(), 1u);
  // The count is 2^48 + 1, and its upper part vanishes under the mask.
  EXPECT_EQ((CMacAddress("00:00:00:00:00:01") * 0x1000000000001ull).ToU64(), 1u);
  // This count acts as -1 modulo 2^64, so the result is 2^48 minus 0x800000000001, or
  // 0x7FFFFFFFFFFF.
  EXPECT_EQ((CMacAddress("80:00:00:00:00:01") * 0xFFFFFFFFFFFFFFFFull).ToString(), "7f:ff:ff:ff:ff:ff");
  CMacAddress acc = start;
  acc += step;
  // Doubles the start as well as the step, so the third octet goes from 10 to 20.
  acc *= 2;
  EXPECT_EQ(acc.ToString(), "00:00:20:00:02:00");
}

TEST(MacAddress, ClassesAndOrder) {
  // The two addresses differ only in the lowest bit of the first octet, the one tested.
  EXPECT_TRUE(CMacAddress("01:80:c2:00:00:14").IsMulticastAddr());
  EXPECT_FALSE(CMacAddress("00:80:c2:00:00:14").IsMulticastAddr());
  EXPECT_TRUE(CMacAddress("ff:ff:ff:ff:ff:ff").IsBroadcastAddr());
  EXPECT_FALSE(CMacAddress("ff:ff:ff:ff:ff:fe").IsBroadcastAddr());
  // The fifth octet decides before the last one is compared, so octet order agrees with numeric
  // order.
  EXPECT_LT(CMacAddress("00:00:00:00:00:ff"), CMacAddress("00:00:00:00:01:00"));
  EXPECT_GE(CMacAddress("00:00:00:00:01:00"), CMacAddress("00:00:00:00:01:00"));
}
