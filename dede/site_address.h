#pragma once
// Where a site's data lives, as the --site option names it:
//   sqlite:PATH
//   mysql://USER[:PASSWORD]@HOST[:PORT]/DB
//   mysql://USER@localhost/DB?socket=PATH
// User, password, database and socket may hold %XX escapes, so a password can contain '@', ':' or '/'.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "common/result.h"

namespace brindle::dede {

struct SqliteAddress {
    std::string path;
    bool operator==(const SqliteAddress&) const = default;
};

struct MariaDbAddress {
    std::string user;
    std::optional<std::string> password;  // none: connect without one
    std::string host;
    std::optional<uint16_t> port;  // none: the client library's default
    std::string database;
    std::string socket;  // a unix socket (host localhost); empty: the client library's default
    bool operator==(const MariaDbAddress&) const = default;
};

using SiteAddress = std::variant<SqliteAddress, MariaDbAddress>;

Result<SiteAddress> parse_site_address(std::string_view url);

}  // namespace brindle::dede
