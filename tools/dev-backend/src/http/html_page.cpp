/*
 * Builds HTML answers. escapeHtml replaces the five characters that have meaning in markup or in
 * attribute values with entities. htmlPage wraps a body fragment in a fixed document shell that
 * has inline styles. Only the title is escaped here, so a caller must run escapeHtml over any data
 * it puts into bodyHtml.
 */
#include "http/html_page.h"

namespace zuvo::devbackend {

std::string escapeHtml(std::string_view text) {
    std::string out;
    // Reserving the input size is enough when nothing needs escaping. Each escape adds up to five
    // bytes: for example, "a<b" grows from 3 bytes to 6 ("a&lt;b").
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

std::string htmlPage(std::string_view title, std::string_view bodyHtml) {
    std::string page = R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>)";
    // The title goes inside <title>, so it is escaped here. bodyHtml at the next insertion is
    // taken as ready-made markup.
    page += escapeHtml(title);
    page += R"(</title>
<style>
body{font-family:system-ui,sans-serif;background:#f3f5f9;color:#1c2333;margin:0;display:flex;min-height:100vh;align-items:center;justify-content:center}
main{background:#fff;border-radius:14px;box-shadow:0 6px 24px rgba(0,0,0,.08);padding:32px 40px;max-width:420px;width:100%}
h1{font-size:1.4rem;margin:0 0 4px}.muted{color:#677089;margin:0 0 20px}.price{font-size:2rem;font-weight:700;margin:12px 0 24px}
.actions{display:flex;gap:12px}form{margin:0;flex:1}button{width:100%;padding:12px;border:0;border-radius:8px;font-size:1rem;cursor:pointer}
.pay{background:#2f6fed;color:#fff}.cancel{background:#e7eaf1;color:#1c2333}
</style></head><body><main>
)";
    page += bodyHtml;
    page += "\n</main></body></html>\n";
    return page;
}

} // namespace zuvo::devbackend
