#include "dede/site_address.h"

#include <charconv>

#include "common/try.h"

namespace brindle::dede {
namespace {

constexpr std::string_view kForms =
    "sqlite:PATH, mysql://USER[:PASSWORD]@HOST[:PORT]/DB or mysql://USER@localhost/DB?socket=PATH";

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Result<std::string> percent_decoded(std::string_view text, std::string_view what) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        int high = i + 2 < text.size() ? hex_digit(text[i + 1]) : -1;
        int low = i + 2 < text.size() ? hex_digit(text[i + 2]) : -1;
        if (high < 0 || low < 0)
            return fail("the " + std::string(what) + " holds '%' that is not followed by two hex digits");
        if (high == 0 && low == 0) return fail("the " + std::string(what) + " holds %00");  // C strings would end there
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

Result<uint16_t> port_number(std::string_view text) {
    unsigned value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1 || value > 65535)
        return fail("the port '" + std::string(text) + "' is not a number from 1 to 65535");
    return static_cast<uint16_t>(value);
}

// HOST[:PORT] or [IPV6][:PORT]
Result<void> read_host(std::string_view text, MariaDbAddress& address) {
    std::optional<std::string_view> port;
    if (text.starts_with('[')) {
        size_t close = text.find(']');
        if (close == std::string_view::npos) return fail("the host '" + std::string(text) + "' lacks its closing ']'");
        address.host = text.substr(1, close - 1);
        std::string_view rest = text.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':'))
            return fail("unexpected '" + std::string(rest) + "' after the host '" + address.host + "'");
        if (!rest.empty()) port = rest.substr(1);
    } else {
        size_t colon = text.find(':');
        address.host = text.substr(0, colon);
        if (colon != std::string_view::npos) port = text.substr(colon + 1);
    }
    if (address.host.empty()) return fail("no host after '@'");
    if (port) {
        BRINDLE_TRY(address.port, port_number(*port));
    }
    return {};
}

Result<void> read_parameters(std::string_view query, MariaDbAddress& address) {
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view parameter = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (!parameter.starts_with("socket="))
            return fail("unknown parameter '" + std::string(parameter) + "' (only socket=PATH is known)");
        BRINDLE_TRY(address.socket, percent_decoded(parameter.substr(7), "socket"));
        if (address.socket.empty()) return fail("socket= names no file");
    }
    return {};
}

Result<MariaDbAddress> mariadb_address(std::string_view rest) {
    MariaDbAddress address;
    std::string_view query;
    if (size_t mark = rest.find('?'); mark != std::string_view::npos) {
        query = rest.substr(mark + 1);
        rest = rest.substr(0, mark);
    }
    size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    size_t at = authority.rfind('@');
    if (at == std::string_view::npos)
        return fail("expected USER@HOST after mysql:// (write '@', ':' or '/' in a password as %40, %3A, %2F)");
    std::string_view user_info = authority.substr(0, at);
    size_t colon = user_info.find(':');
    BRINDLE_TRY(address.user, percent_decoded(user_info.substr(0, colon), "user"));
    if (address.user.empty()) return fail("no user before '@'");
    if (colon != std::string_view::npos) {
        BRINDLE_TRY(address.password, percent_decoded(user_info.substr(colon + 1), "password"));
    }
    BRINDLE_CHECK(read_host(authority.substr(at + 1), address));
    std::string_view database = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    BRINDLE_TRY(address.database, percent_decoded(database, "database"));
    if (address.database.empty()) return fail("no database: expected /DB after the host");
    BRINDLE_CHECK(read_parameters(query, address));
    if (!address.socket.empty() && address.host != "localhost")
        return fail("socket= needs the host localhost, not '" + address.host + "'");
    if (!address.socket.empty() && address.port) return fail("a port and socket= exclude each other");
    return address;
}

}  // namespace

Result<SiteAddress> parse_site_address(std::string_view url) {
    if (url.starts_with("sqlite:")) {
        std::string_view path = url.substr(7);
        if (path.empty()) return fail("sqlite: names no file");
        return SqliteAddress{std::string(path)};
    }
    if (url.starts_with("mysql://")) {
        BRINDLE_TRY(MariaDbAddress address, mariadb_address(url.substr(8)));
        return address;
    }
    return fail("not a site address: expected " + std::string(kForms));
}

}  // namespace brindle::dede
