#include "tools/preview/preview_command.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>

#include "common/data_files.h"
#include "common/input_file.h"
#include "common/utf8.h"
#include "dede/article_view.h"
#include "dede/gbk_site.h"
#include "dede/lazy_php.h"
#include "dede/line_index.h"
#include "dede/list_view.h"
#include "dede/open_site.h"
#include "dede/pages.h"
#include "dede/renderer.h"
#include "dede/site_charset.h"

namespace brindle::preview {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUsage =
    "usage: brindle-preview render [SITE OPTIONS] [--typeid N] (TEMPLATE_FILE | --tag STRING)\n"
    "       brindle-preview render [SITE OPTIONS] --list TYPEID [--page N]\n"
    "       brindle-preview render [SITE OPTIONS] --article AID [--page N]\n"
    "       brindle-preview sample-site OUT.sqlite\n"
    "SITE OPTIONS: --site sqlite:PATH|mysql://USER[:PASSWORD]@HOST[:PORT]/DB[?socket=PATH] --prefix PREFIX\n"
    "              --templets DIR --site-root DIR --now 'YYYY-MM-DD HH:MM:SS' --charset utf-8|gbk";
constexpr int kRendered = 0, kRenderedWithErrors = 1, kCannotRender = 2;

struct Options {
    std::string site_url;
    std::string prefix = "dede_";
    std::optional<fs::path> templets;
    std::optional<fs::path> site_root;
    std::optional<int64_t> now;
    std::string charset;
    int typeid_ = 0;
    std::optional<fs::path> file;
    std::optional<std::string> tag;
    std::optional<int> list;
    std::optional<int> article;
    int page = 1;
};

int usage_error(std::ostream& err, const std::string& message) {
    err << "brindle-preview: " << terminal_safe(message) << "\n" << kUsage << "\n";
    return kCannotRender;
}

std::optional<int64_t> parse_time(const std::string& text) {
    std::tm tm{};
    const char* end = strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &tm);
    if (!end || *end != '\0') return std::nullopt;
    return static_cast<int64_t>(timegm(&tm));
}

std::optional<int> parse_id(const std::string& text) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stoi(text);
}

// The sample site as a SQLite file, written whole under a temporary name and renamed into place.
int write_sample_site(const std::string& out, std::ostream& err) {
    const std::string temp = out + ".partial";
    std::error_code ec;
    fs::remove(temp, ec);
    sqlite3* db = nullptr;
    int status = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char* message = nullptr;
    if (status == SQLITE_OK) status = sqlite3_exec(db, std::string(sample_site_sql()).c_str(), nullptr, nullptr, &message);
    std::string reason = message ? message : db ? sqlite3_errmsg(db) : sqlite3_errstr(status);
    sqlite3_free(message);
    sqlite3_close(db);
    if (status == SQLITE_OK && std::rename(temp.c_str(), out.c_str()) != 0) {
        status = SQLITE_CANTOPEN;
        reason = std::strerror(errno);
    }
    if (status != SQLITE_OK) {
        fs::remove(temp, ec);
        err << "brindle-preview: cannot write " << terminal_safe(out) << ": " << reason << "\n";
        return kCannotRender;
    }
    return kRendered;
}

// Lines and columns of the issues, in the text of the file each names as the renderer read it (its
// offsets are in that text).
class Positions {
public:
    explicit Positions(dede::Renderer& renderer) : renderer_(renderer) {}
    void add(const std::string& file, std::string text) { texts_[file] = std::move(text); }
    std::string where(const dede::RenderIssue& issue) {
        auto text = texts_.find(issue.file);
        if (text == texts_.end()) text = texts_.emplace(issue.file, renderer_.read_template(issue.file).value_or("")).first;
        dede::TextPosition p = dede::LineIndex(text->second).at(issue.offset);
        return terminal_safe(issue.file) + ":" + std::to_string(p.line) + ":" + std::to_string(p.column);
    }

private:
    dede::Renderer& renderer_;
    std::map<std::string, std::string> texts_;
};

}  // namespace

int run_preview(const std::vector<std::string>& args, const fs::path& tool_dir, std::ostream& out, std::ostream& err) {
    if (args.empty()) return usage_error(err, "no command");
    if (args[0] == "--help" || args[0] == "-h") {
        out << kUsage << "\n";
        return kRendered;
    }
    if (args[0] == "sample-site") {
        if (args.size() != 2) return usage_error(err, "sample-site takes one file to write");
        return write_sample_site(args[1], err);
    }
    if (args[0] != "render") return usage_error(err, "unknown command " + args[0]);

    Options options;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::optional<std::string> {
            return i + 1 < args.size() ? std::optional(args[++i]) : std::nullopt;
        };
        if (a == "--site" || a == "--prefix" || a == "--templets" || a == "--now" || a == "--charset" || a == "--typeid" ||
            a == "--tag" || a == "--list" || a == "--article" || a == "--page" || a == "--site-root") {
            auto v = value();
            if (!v) return usage_error(err, a + " takes a value");
            if (a == "--site") options.site_url = *v;
            else if (a == "--prefix") options.prefix = *v;
            else if (a == "--templets") options.templets = *v;
            else if (a == "--site-root") options.site_root = *v;
            else if (a == "--charset") options.charset = *v;
            else if (a == "--tag") options.tag = *v;
            else if (a == "--now") {
                options.now = parse_time(*v);
                if (!options.now) return usage_error(err, "--now takes 'YYYY-MM-DD HH:MM:SS', not '" + *v + "'");
            } else {
                auto id = parse_id(*v);
                if (!id || (a == "--page" && *id == 0)) return usage_error(err, a + " takes a number, not '" + *v + "'");
                if (a == "--typeid") options.typeid_ = *id;
                else if (a == "--list") options.list = *id;
                else if (a == "--article") options.article = *id;
                else options.page = *id;
            }
        } else if (a.starts_with("--")) {
            return usage_error(err, "unknown option " + a);
        } else if (options.file) {
            return usage_error(err, "one template at a time");
        } else {
            options.file = a;
        }
    }
    if (int(options.file.has_value()) + int(options.tag.has_value()) + int(options.list.has_value()) +
            int(options.article.has_value()) != 1)
        return usage_error(err, "name a template file, or give --tag, --list or --article");
    if (!options.charset.empty() && options.charset != "utf-8" && options.charset != "gbk")
        return usage_error(err, "--charset takes utf-8 or gbk");

    // The template.
    std::string source_name = options.tag ? std::string("--tag") : options.file ? options.file->string() : std::string();
    std::string source;
    if (options.tag) {
        source = *options.tag;
    } else if (options.file) {
        auto bytes = read_input_file(options.file->string());
        if (!bytes) {
            err << "brindle-preview: " << terminal_safe(bytes.error().describe()) << "\n";
            return kCannotRender;
        }
    }

    // The site and its templets/ folder: the sample site's unless told, or the file's own style folder.
    const dede::SiteClock clock{options.now.value_or(static_cast<int64_t>(std::time(nullptr)))};
    std::string url = options.site_url.empty() ? "sqlite:" + data_file_path(tool_dir, "sample-site.sqlite").string()
                                               : options.site_url;
    fs::path templets = options.templets.value_or(data_file_path(tool_dir, "sample-templets"));
    std::error_code ec;
    if (!options.templets && options.file) {
        fs::path style_parent = fs::absolute(*options.file, ec).parent_path().parent_path();
        if (fs::is_directory(style_parent / "system", ec)) templets = style_parent;
    }
    auto address = dede::parse_site_address(url);
    if (!address) {
        err << "brindle-preview: --site " << terminal_safe(url) << ": " << address.error().message << "\n";
        return kCannotRender;
    }
    auto database = dede::open_site(*address, clock);
    if (!database) {
        err << "brindle-preview: the site cannot be opened: " << terminal_safe(database.error().describe()) << "\n";
        return kCannotRender;
    }
    auto charset = options.charset.empty() ? dede::detect_site_charset(**database, options.prefix)
                                           : Result<dede::SiteCharset>(options.charset == "gbk" ? dede::SiteCharset::gbk
                                                                                                : dede::SiteCharset::utf8);
    if (!charset) {
        err << "brindle-preview: " << terminal_safe(charset.error().describe()) << " (--charset utf-8|gbk says which)\n";
        return kCannotRender;
    }
    if (*charset == dede::SiteCharset::gbk) *database = dede::gbk_text_site(std::move(*database));
    auto site = dede::Site::load(**database, {options.prefix, clock, *charset});
    if (!site) {
        err << "brindle-preview: the site cannot be read: " << terminal_safe(site.error().describe()) << "\n";
        return kCannotRender;
    }

    // PHP for field functions and runphp, started only if the template has some. It may read the
    // template and site folders and nothing else; the site's own functions come from its root.
    dede::PhpOptions php_options;
    php_options.readable_dirs = {fs::absolute(templets, ec).string()};
    php_options.now = clock.now;
    php_options.cli_time_offset_hours = site->hours_from_utc();
    if (options.site_root) {
        fs::path functions = *options.site_root / "include" / "extend.func.php";
        if (!fs::is_regular_file(functions, ec)) {
            err << "brindle-preview: --site-root " << terminal_safe(options.site_root->string())
                << ": no include/extend.func.php there\n";
            return kCannotRender;
        }
        php_options.readable_dirs.push_back(fs::absolute(*options.site_root, ec).string());
        php_options.site_functions_file = functions.string();
    }
    dede::LazyPhp php(*site, php_options);
    dede::Renderer renderer(*site, templets, &php);
    Positions positions(renderer);
    if (options.list || options.article) {
        auto page = options.list ? dede::render_list_page(renderer, templets, *options.list, options.page)
                                 : dede::render_article_page(renderer, templets, *options.article, options.page);
        if (!page) {
            err << "brindle-preview: " << terminal_safe(page.error().describe()) << "\n";
            return kCannotRender;
        }
        out << site->in_site_encoding(page->html);
    } else {
        // As DedeCMS reads a template (a byte-order mark included); read once above to say why not.
        if (options.file) source = renderer.read_template(*options.file).value_or("");
        else renderer.check_utf8(source_name, source);
        dede::Page page = dede::index_page(*site, options.typeid_);
        out << site->in_site_encoding(renderer.render_page(source, page, source_name));
        positions.add(source_name, source);
    }
    bool errors = false;
    // A copy: finding a position may read a file, and reading adds to the renderer's issues.
    const std::vector<dede::RenderIssue> issues = renderer.issues();
    for (const dede::RenderIssue& issue : issues) {
        err << positions.where(issue) << ": " << (issue.error ? "error" : "warning") << ": " << terminal_safe(issue.message)
            << "\n";
        errors = errors || issue.error;
    }
    return errors ? kRenderedWithErrors : kRendered;
}

}  // namespace brindle::preview
