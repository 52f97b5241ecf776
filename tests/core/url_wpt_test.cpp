// Runs the web-platform-tests URL parser vectors (tests/core/data/url/urltestdata.json) against
// Url::parse. Every case runs except those whose host needs IDNA, which the parser refuses by
// design: a case is skipped only when the parser answers `international_domain` AND the input
// holds what could make a domain international (a character outside ASCII or a percent escape);
// an `international_domain` answer for any other input is a failure.

#include "core/url.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>

namespace skarvel {
namespace {

struct WebFields {
    std::string href, origin, protocol, username, password, host, hostname, port, pathname, search, hash;
};

// The getters of the URL interface of the web platform, which the vectors are written against.
WebFields web_fields_of(const Url& url)
{
    WebFields fields;
    fields.href = url.href();
    fields.origin = url.origin();
    fields.protocol = url.scheme() + ":";
    fields.username = url.username();
    fields.password = url.password();
    fields.hostname = url.host() ? url.host()->serialized : "";
    fields.port = url.port() ? std::to_string(*url.port()) : "";
    fields.host = fields.port.empty() ? fields.hostname : fields.hostname + ":" + fields.port;
    fields.pathname = url.path();
    fields.search = url.query() && !url.query()->empty() ? "?" + *url.query() : "";
    fields.hash = url.fragment() && !url.fragment()->empty() ? "#" + *url.fragment() : "";
    return fields;
}

bool could_need_idna(std::string_view text)
{
    return std::ranges::any_of(text, [](unsigned char c) { return c >= 0x80 || c == '%'; });
}

nlohmann::json load_vectors()
{
    std::ifstream file(SKARVEL_URL_TEST_DATA);
    if (!file)
        return nullptr;
    return nlohmann::json::parse(file);
}

TEST(UrlWebPlatformTests, ParsesEveryCaseOutsideIdnaAsTheUrlStandardSays)
{
    nlohmann::json vectors = load_vectors();
    ASSERT_TRUE(vectors.is_array()) << "missing " SKARVEL_URL_TEST_DATA;

    int total = 0;
    int ran = 0;
    int passed = 0;
    int skipped_idna = 0;
    for (const nlohmann::json& entry : vectors) {
        if (!entry.is_object())
            continue;
        ++total;
        std::string input = entry.at("input");
        std::optional<std::string> base_text;
        if (!entry.at("base").is_null())
            base_text = entry.at("base").get<std::string>();
        bool expect_failure = entry.value("failure", false);
        std::string label = "input " + nlohmann::json(input).dump() + " base "
            + (base_text ? nlohmann::json(*base_text).dump() : "null");

        std::expected<Url, UrlParseError> url = std::unexpected(UrlParseError::Invalid);
        if (base_text) {
            std::expected<Url, UrlParseError> base = Url::parse(*base_text);
            ASSERT_TRUE(base.has_value()) << "the base of " << label << " does not parse";
            url = Url::parse(input, *base);
        } else {
            url = Url::parse(input);
        }

        if (!url && url.error() == UrlParseError::InternationalDomain) {
            EXPECT_TRUE(could_need_idna(input)) << label << ": refused as international";
            ++skipped_idna;
            continue;
        }
        ++ran;
        if (expect_failure) {
            EXPECT_FALSE(url.has_value()) << label << " should fail, gave " << url->href();
            passed += url.has_value() ? 0 : 1;
            continue;
        }
        if (!url.has_value()) {
            ADD_FAILURE() << label << " should parse to " << entry.at("href").get<std::string>();
            continue;
        }

        WebFields got = web_fields_of(*url);
        int mismatches = 0;
        auto check = [&](const char* key, const std::string& value) {
            if (!entry.contains(key))
                return;
            std::string expected = entry.at(key);
            if (expected != value) {
                ++mismatches;
                ADD_FAILURE() << label << ": " << key << " is " << nlohmann::json(value).dump() << ", expected "
                              << nlohmann::json(expected).dump();
            }
        };
        check("href", got.href);
        check("origin", got.origin);
        check("protocol", got.protocol);
        check("username", got.username);
        check("password", got.password);
        check("host", got.host);
        check("hostname", got.hostname);
        check("port", got.port);
        check("pathname", got.pathname);
        check("search", got.search);
        check("hash", got.hash);
        if (entry.contains("searchParams")) {
            std::vector<FormField> fields = parse_form_urlencoded(url->query().value_or(""));
            check("searchParams", serialize_form_urlencoded(fields));
        }

        // The serialisation must read back as the same URL.
        std::expected<Url, UrlParseError> again = Url::parse(got.href);
        if (!again || again->href() != got.href) {
            ++mismatches;
            ADD_FAILURE() << label << ": " << got.href << " does not parse back to itself";
        }
        passed += mismatches == 0 ? 1 : 0;
    }

    std::cout << "URL vectors: " << total << " cases, " << ran << " run, " << passed << " passed, "
              << skipped_idna << " skipped (IDNA)\n";
    RecordProperty("cases", total);
    RecordProperty("run", ran);
    RecordProperty("passed", passed);
    RecordProperty("skipped_idna", skipped_idna);
    EXPECT_EQ(passed, ran);
    // IDNA is a small corner of the vectors; a parser that refuses far more than that is broken.
    EXPECT_LT(skipped_idna, total / 10);
}

}
}
