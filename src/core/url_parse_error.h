#pragma once

namespace skarvel {

// Why a text is not a URL. All three mean "not a URL" to callers that treat input as hostile;
// they are told apart so that tests can see which inputs fall outside what the parser supports.
enum class UrlParseError {
    // The text is not well-formed UTF-8.
    NotUtf8,
    // The URL Standard's parser fails on the text.
    Invalid,
    // The host is a domain that would need IDNA mapping (UTS #46): it holds a character outside
    // ASCII, written as such or percent-encoded. Such domains are refused instead of mapped; the
    // program only ever needs to recognise its own ASCII hosts, and webviews hand over domains
    // already converted to their ASCII form ("xn--…").
    InternationalDomain,
};

}
