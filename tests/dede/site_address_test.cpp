// --site URLs: the three forms, escapes, and a clear reason for each malformed one.
#include <gtest/gtest.h>

#include "dede/site_address.h"

namespace brindle::dede {
namespace {

MariaDbAddress mariadb(std::string_view url) {
    auto parsed = parse_site_address(url);
    EXPECT_TRUE(parsed.has_value()) << url << ": " << (parsed ? "" : parsed.error().message);
    if (!parsed || !std::holds_alternative<MariaDbAddress>(*parsed)) return {};
    return std::get<MariaDbAddress>(*parsed);
}

std::string error_of(std::string_view url) {
    auto parsed = parse_site_address(url);
    return parsed ? "parsed" : parsed.error().message;
}

TEST(SiteAddress, ReadsEachForm) {
    auto sqlite = parse_site_address("sqlite:/home/me/site copy.sqlite");
    ASSERT_TRUE(sqlite.has_value());
    EXPECT_EQ(std::get<SqliteAddress>(*sqlite), SqliteAddress{"/home/me/site copy.sqlite"});

    EXPECT_EQ(mariadb("mysql://dede@db.example.com/dedecms"),
              (MariaDbAddress{"dede", std::nullopt, "db.example.com", std::nullopt, "dedecms", ""}));
    EXPECT_EQ(mariadb("mysql://dede:s3cret@127.0.0.1:3307/dedecms"),
              (MariaDbAddress{"dede", "s3cret", "127.0.0.1", 3307, "dedecms", ""}));
    EXPECT_EQ(mariadb("mysql://root@localhost/dede?socket=/run/mysqld/mysqld.sock"),
              (MariaDbAddress{"root", std::nullopt, "localhost", std::nullopt, "dede", "/run/mysqld/mysqld.sock"}));
    // An empty password is a password; escapes let one hold the separators.
    EXPECT_EQ(mariadb("mysql://u:@h/d").password, "");
    EXPECT_EQ(mariadb("mysql://u:p%40ss%3Aw%2Fd@h/d").password, "p@ss:w/d");
    EXPECT_EQ(mariadb("mysql://u:pass%21@h/d").password, "pass!");
    EXPECT_EQ(mariadb("mysql://u@localhost/d?socket=/tmp/my%20sock").socket, "/tmp/my sock");
    EXPECT_EQ(mariadb("mysql://u@[::1]:3306/d"), (MariaDbAddress{"u", std::nullopt, "::1", 3306, "d", ""}));
}

TEST(SiteAddress, NamesWhatIsWrong) {
    const std::string forms =
        "not a site address: expected sqlite:PATH, mysql://USER[:PASSWORD]@HOST[:PORT]/DB or "
        "mysql://USER@localhost/DB?socket=PATH";
    EXPECT_EQ(error_of("postgres://u@h/d"), forms);
    EXPECT_EQ(error_of("/path/site.sqlite"), forms);
    EXPECT_EQ(error_of("sqlite:"), "sqlite: names no file");
    EXPECT_EQ(error_of("mysql://localhost/dede"),
              "expected USER@HOST after mysql:// (write '@', ':' or '/' in a password as %40, %3A, %2F)");
    EXPECT_EQ(error_of("mysql://u:pa/ss@h/d"),
              "expected USER@HOST after mysql:// (write '@', ':' or '/' in a password as %40, %3A, %2F)");
    EXPECT_EQ(error_of("mysql://@h/d"), "no user before '@'");
    EXPECT_EQ(error_of("mysql://u@/d"), "no host after '@'");
    EXPECT_EQ(error_of("mysql://u@h"), "no database: expected /DB after the host");
    EXPECT_EQ(error_of("mysql://u@h/"), "no database: expected /DB after the host");
    EXPECT_EQ(error_of("mysql://u@h:/d"), "the port '' is not a number from 1 to 65535");
    EXPECT_EQ(error_of("mysql://u@h:0/d"), "the port '0' is not a number from 1 to 65535");
    EXPECT_EQ(error_of("mysql://u@h:65536/d"), "the port '65536' is not a number from 1 to 65535");
    EXPECT_EQ(error_of("mysql://u@h:33o6/d"), "the port '33o6' is not a number from 1 to 65535");
    EXPECT_EQ(error_of("mysql://u@[::1/d"), "the host '[::1' lacks its closing ']'");
    EXPECT_EQ(error_of("mysql://u@[::1]x/d"), "unexpected 'x' after the host '::1'");
    EXPECT_EQ(error_of("mysql://u:p%4@h/d"), "the password holds '%' that is not followed by two hex digits");
    EXPECT_EQ(error_of("mysql://u@h/d%4"), "the database holds '%' that is not followed by two hex digits");
    EXPECT_EQ(error_of("mysql://u@h/d%00x"), "the database holds %00");
    EXPECT_EQ(error_of("mysql://u@h/d?charset=gbk"), "unknown parameter 'charset=gbk' (only socket=PATH is known)");
    EXPECT_EQ(error_of("mysql://u@localhost/d?socket="), "socket= names no file");
    EXPECT_EQ(error_of("mysql://u@db.example.com/d?socket=/tmp/s"),
              "socket= needs the host localhost, not 'db.example.com'");
    EXPECT_EQ(error_of("mysql://u@localhost:3306/d?socket=/tmp/s"), "a port and socket= exclude each other");
}

TEST(SiteAddress, ErrorsNeverRepeatThePassword) {
    for (std::string_view url : {"mysql://u:hunter2@h:99999/d", "mysql://u:hunter2@h/d?x=1", "mysql:/u:hunter2@h/d"})
        EXPECT_EQ(error_of(url).find("hunter2"), std::string::npos) << url;
}

}  // namespace
}  // namespace brindle::dede
