/*
 * Tests check_gpsd_address, which validates a host and port and returns either a normalised
 * address or an error message, and read_gpsd_address and save_gpsd_address, which keep one address
 * in a JSON file. The file tests run in a fresh temporary directory made by mkdtemp in SetUp and
 * removed in TearDown, so they never share a file.
 */
#include "position/gpsd_address.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace skarvel::position {
namespace {

TEST(GpsdAddress, TakesHostNamesAndAddressesWithAPortAndRefusesTheRest)
{
    struct Case {
        std::string host;
        std::int64_t port;
        std::optional<std::string> kept_host;
    };
    // The host is trimmed and lower-cased. Empty labels, a leading hyphen, spaces, other
    // punctuation and a label of 64 characters are all refused, and only ports from 1 to 65535 are
    // accepted.
    const Case cases[] = {
        { "localhost", 2947, "localhost" },
        { "  Navi.Boat-Net.local ", 2948, "navi.boat-net.local" },
        { "10.0.0.12", 1, "10.0.0.12" },
        { "fe80::1", 65535, "fe80::1" },
        { "", 2947, std::nullopt },
        { "-navi", 2947, std::nullopt },
        { "navi..local", 2947, std::nullopt },
        { "navi local", 2947, std::nullopt },
        { "navi;rm -rf", 2947, std::nullopt },
        { "navi/../x", 2947, std::nullopt },
        { std::string(64, 'a') + ".local", 2947, std::nullopt },
        { "localhost", 0, std::nullopt },
        { "localhost", 65536, std::nullopt },
    };
    for (const auto& c : cases) {
        auto address = check_gpsd_address(c.host, c.port);
        EXPECT_EQ(address.has_value(), c.kept_host.has_value()) << c.host << ":" << c.port;
        // Host and port are compared only when both sides hold a value; a mismatch in presence has
        // already failed above.
        if (address && c.kept_host) {
            EXPECT_EQ(address->host, *c.kept_host);
            EXPECT_EQ(address->port, c.port);
        }
    }
    // The error texts are compared exactly, so any change to their wording must be made here as
    // well.
    EXPECT_EQ(check_gpsd_address("", 2947).error(), "Skriv vertsnavnet eller IP-adressen til maskinen der gpsd kjører.");
    EXPECT_EQ(check_gpsd_address("localhost", 0).error(), "Porten må være et heltall fra 1 til 65535.");
}

class GpsdAddressFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "gpsd-address-XXXXXX").string();
        // mkdtemp overwrites the XXXXXX in the buffer, so afterwards pattern holds the path of the
        // directory it created.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(directory_); }

    // The temporary ofstream is flushed and closed at the end of this statement, before the next
    // read.
    void write(const std::string& text) { std::ofstream(file()) << text; }
    std::filesystem::path file() const { return directory_ / "gpsd-address.json"; }

    std::filesystem::path directory_;
};

TEST_F(GpsdAddressFile, KeepsTheAddressAcrossReadsAndIgnoresAnythingElse)
{
    // With no file yet, reading gives no address rather than a default one.
    EXPECT_FALSE(read_gpsd_address(file()));
    ASSERT_TRUE(save_gpsd_address(file(), { "navi.local", 2948 }));
    auto kept = read_gpsd_address(file());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->host, "navi.local");
    EXPECT_EQ(kept->port, 2948);

    // Each text is refused: a missing port, an invalid host, a port out of range, an unknown key,
    // an array instead of an object, and cut-off JSON.
    for (const char* text : {
             R"({"host":"navi.local"})",
             R"({"host":"navi local","port":2948})",
             R"({"host":"navi.local","port":70000})",
             R"({"host":"navi.local","port":2948,"command":"x"})",
             R"(["navi.local",2948])",
             "{",
         }) {
        write(text);
        EXPECT_FALSE(read_gpsd_address(file())) << text;
    }
    write(R"({"host":")" + std::string(2000, 'a') + R"(","port":2948})");
    // A host of 2000 characters is refused whatever the size limit is, since a label over 63
    // characters is already invalid.
    EXPECT_FALSE(read_gpsd_address(file()));
}

TEST_F(GpsdAddressFile, SaysSoWhenTheAddressCannotBeKept)
{
    // The parent directory does not exist, so saving fails and returns the error instead of
    // creating the directory.
    auto saved = save_gpsd_address(directory_ / "missing" / "gpsd-address.json", { "localhost", 2947 });
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), "gpsd-adressen kunne ikke lagres.");
}

}
}
