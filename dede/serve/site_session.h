#pragma once
// The site brindle-preview renders from, as SITE OPTIONS name it: its database opened read-only,
// its settings and categories read once, its templets/ folder, and what PHP may read.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "dede/php_evaluator.h"
#include "dede/site.h"

namespace brindle::preview {

// How the usage text names the options below.
inline constexpr std::string_view kSiteOptionsUsage =
    "SITE OPTIONS: --site sqlite:PATH|mysql://USER[:PASSWORD]@HOST[:PORT]/DB[?socket=PATH] --prefix PREFIX\n"
    "              --templets DIR --site-root DIR --now 'YYYY-MM-DD HH:MM:SS' --charset utf-8|gbk";

struct SiteArguments {
    std::string site_url;  // empty: the sample site
    std::string prefix = "dede_";
    std::optional<std::filesystem::path> templets;
    std::optional<std::filesystem::path> site_root;
    std::optional<int64_t> now;
    std::string charset;  // empty: judged from the data

    // Takes args[i], and its value after it, when it is a site option: true then, false for any other
    // argument, an error for a missing or malformed value.
    Result<bool> take(const std::vector<std::string>& args, size_t& i);
};

struct SiteSession {
    std::unique_ptr<dede::SiteDatabase> database;
    std::unique_ptr<dede::Site> site;  // reads through `database`
    std::filesystem::path templets;
    dede::PhpOptions php;
    bool sample = false;  // the sample site that comes with the tool
};

// `default_templets` serves when --templets is not given. The error's message is one line that
// says what could not be used and why.
Result<SiteSession> open_site_session(const SiteArguments& arguments, const std::filesystem::path& tool_dir,
                                      const std::filesystem::path& default_templets);

}  // namespace brindle::preview
