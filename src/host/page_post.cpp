#include "host/page_post.h"

namespace skarvel::host {

std::optional<std::string_view> message_of_page_post(std::string_view post, std::string_view token)
{
    // A message of more than `max_page_message_bytes` would be refused later anyway; refusing it
    // here keeps the bound in one obvious place for the channel.
    if (token.size() != page_post_token_length || post.size() < token.size()
        || post.size() > page_post_token_length + max_page_message_bytes)
        return std::nullopt;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < token.size(); ++i)
        difference |= static_cast<unsigned char>(post[i] ^ token[i]);
    if (difference != 0)
        return std::nullopt;
    return post.substr(token.size());
}

}
