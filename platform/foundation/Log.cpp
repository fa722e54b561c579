/*
 * Writes log lines after replacing the values of secret-looking fields with "***". Log::line masks
 * the text first and then hands it to one destination: the capture string if set, else the line
 * sink, else stderr. Both destinations are shared by all threads and are read and changed under
 * logMutex. The masking is a single forward scan that finds names in plain, JSON, escaped JSON and
 * percent-encoded text, and copies whatever it does not mask unchanged.
 */
#include "platform/foundation/Log.h"
#include "platform/foundation/LogSink.h"
#include "platform/foundation/TestHooks.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>

namespace platform {

namespace {

// Created on first use and never destroyed, so it can be locked during static initialisation, and
// by code that still logs while the program exits.
std::mutex& logMutex()
{
    static auto* m = new std::mutex;
    return *m;
}

// Not owned: the string must outlive the capture, because line() appends to it through this
// pointer.
std::string* captureSink = nullptr;
// Shared so that line() can keep the function alive while calling it without the lock, even if
// another thread replaces it meanwhile.
std::shared_ptr<const std::function<void(const std::string&)>> lineSink;

// A capture left set past its case writes into a string that case owned.
const bool logCaptureHookRegistered = TestHooks::add({"Log::setCapture",
    [] {
        std::lock_guard lock(logMutex());
        return std::string(captureSink ? "captured" : "not captured");
    },
    [] {
        std::lock_guard lock(logMutex());
        // The returned function runs after this lock is released, and setCapture locks the mutex
        // itself.
        return std::function<void()>([kept = captureSink] { Log::setCapture(kept); });
    }});
const bool logSinkHookRegistered = TestHooks::add({"LogSink::set",
    [] {
        std::lock_guard lock(logMutex());
        return std::string(lineSink ? "a sink" : "no sink");
    },
    [] {
        std::lock_guard lock(logMutex());
        return std::function<void()>([kept = lineSink] {
            std::lock_guard lock(logMutex());
            lineSink = kept;
        });
    }});

// ASCII only, so a hyphen splits words: "Api-Key" is seen as "Api" and "Key", and the second
// matches the exact name "key".
bool isWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool endsWith(const std::string& text, std::string_view suffix)
{
    return text.size() >= suffix.size()
        && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Field names whose values are secrets: exact names, and names ending in a secret word
// ("newPassword", "oldPwd", "loginPass", "im_token", "appSecret").
bool isSecretName(std::string_view word)
{
    std::string name;
    for (char c : word)
        name += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    // Short words such as "key" and "sign" must match whole; as endings they would also catch
    // "monkey" and "design".
    static const char* const exact[] = {"extend", "sig", "sign", "signature", "key", "deskey", "des_key",
        "appkey", "app_key", "api_key", "apikey", "credential", "credentials", "authorization", "cookie"};
    for (const char* e : exact)
        if (name == e)
            return true;
    for (std::string_view suffix : {"password", "passwd", "pass", "pwd", "token", "secret"})
        if (endsWith(name, suffix))
            return true;
    return false;
}

// The end of a value that starts at `i`: a quoted value ends at its closing quote,
// a bare one at the first separator.
size_t bareValueEnd(std::string_view text, size_t i)
{
    while (i < text.size()) {
        char c = text[i];
        if (c == '&' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == ';' || c == '}'
            || c == ']' || c == ')' || c == '"' || c == '\'' || c == '\\' || c == '<')
            break;
        ++i;
    }
    return i;
}

size_t quotedValueEnd(std::string_view text, size_t i, std::string_view quote)
{
    // `i` is the first character inside the quotes; escaped quotes do not end it.
    while (i < text.size()) {
        if (text.compare(i, quote.size(), quote) == 0) {
            // A quote is escaped only after an odd run of backslashes: in a\"b the quote belongs
            // to the value, while in a\\" the backslashes pair up and the quote closes it.
            if (quote.size() == 1 && i > 0 && text[i - 1] == '\\') {
                size_t backslashes = 0;
                for (size_t k = i; k > 0 && text[k - 1] == '\\'; --k)
                    ++backslashes;
                if (backslashes % 2 == 1) {
                    ++i;
                    continue;
                }
            }
            return i;
        }
        ++i;
    }
    // With no closing quote the value runs to the end of the text, so a cut-off line has its
    // remainder masked.
    return i;
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isPercentEscape(std::string_view text, size_t i)
{
    return i + 2 < text.size() && text[i] == '%' && isHex(text[i + 1]) && isHex(text[i + 2]);
}

// True when text[i..] is "%" followed by the two hex digits `code` (any case).
bool hasEscape(std::string_view text, size_t i, std::string_view code)
{
    // Only the digits from the text are upper-cased, so `code` must be given in upper case.
    auto upper = [](char c) { return (c >= 'a' && c <= 'f') ? static_cast<char>(c - 'a' + 'A') : c; };
    return isPercentEscape(text, i) && upper(text[i + 1]) == code[0] && upper(text[i + 2]) == code[1];
}

size_t findEscape(std::string_view text, size_t from, std::string_view code)
{
    for (size_t i = from; i < text.size(); ++i)
        if (hasEscape(text, i, code))
            return i;
    return text.size();
}

} // namespace

std::string Log::mask(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    bool afterEscape = false; // a word may begin right after "%22" (JSON inside a form field)
    while (i < text.size()) {
        // An escape is copied whole so that its hex digits do not join the next word: "%22key"
        // must yield "key", not "22key".
        if (isPercentEscape(text, i)) {
            out.append(text.substr(i, 3));
            i += 3;
            afterEscape = true;
            continue;
        }
        // After an escape the previous character is a hex digit, which counts as a word character,
        // so afterEscape is what lets a name start there.
        bool wordStart = isWordChar(text[i]) && (i == 0 || !isWordChar(text[i - 1]) || afterEscape);
        afterEscape = false;
        if (!wordStart) {
            out += text[i++];
            continue;
        }
        size_t wordEnd = i;
        while (wordEnd < text.size() && isWordChar(text[wordEnd]))
            ++wordEnd;
        std::string_view word = text.substr(i, wordEnd - i);
        out.append(word);
        i = wordEnd;
        if (!isSecretName(word))
            continue;
        // After the name: an optional closing quote (JSON, possibly escaped), blanks,
        // then ':' or '='.
        size_t p = i;
        // p only looks ahead while i stays right after the name. If no separator follows, the scan
        // resumes from i and nothing is lost or copied twice.
        if (p < text.size() && (text[p] == '"' || text[p] == '\''))
            ++p;
        else if (p + 1 < text.size() && text[p] == '\\' && text[p + 1] == '"')
            p += 2;
        else if (hasEscape(text, p, "22"))
            p += 3;
        while (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
            ++p;
        // Adding 2 here and 1 in the shared step below passes the three characters of "%3A" or
        // "%3D".
        if (hasEscape(text, p, "3A") || hasEscape(text, p, "3D"))
            p += 2;
        else if (p >= text.size() || (text[p] != ':' && text[p] != '='))
            continue;
        ++p;
        while (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
            ++p;
        size_t valueStart;
        size_t valueEnd;
        // The closing mark must have the same form as the opening one, so each form has its own
        // search. p may equal text.size() here, which compare() accepts as a position.
        if (hasEscape(text, p, "22")) {
            valueStart = p + 3;
            valueEnd = std::min(text.size(), findEscape(text, valueStart, "22"));
        } else if (text.compare(p, 2, "\\\"") == 0) {
            valueStart = p + 2;
            valueEnd = quotedValueEnd(text, valueStart, "\\\"");
        } else if (p < text.size() && (text[p] == '"' || text[p] == '\'')) {
            valueStart = p + 1;
            valueEnd = quotedValueEnd(text, valueStart, text.substr(p, 1));
        } else {
            valueStart = p;
            valueEnd = bareValueEnd(text, p);
        }
        if (valueEnd == valueStart)
            continue; // an empty value hides nothing
        // Copies what stands between name and value, then skips the value alone. For "token":"abc"
        // this adds the quote, colon and opening quote, then the stars; the closing quote is
        // copied by the next turn of the loop.
        out.append(text.substr(i, valueStart - i));
        out += "***";
        i = valueEnd;
    }
    return out;
}

std::string Log::excerpt(std::string_view text)
{
    if (text.size() <= kExcerptLimit)
        return std::string(text);
    size_t end = kExcerptLimit;
    // Continuation bytes have the form 10xxxxxx. If the first dropped byte is one, the cut moves
    // back to the start of that character, which is then left out whole. The dots come on top of
    // kExcerptLimit.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end; // not inside a UTF-8 sequence
    return std::string(text.substr(0, end)) + "...";
}

void Log::line(std::string_view text)
{
    // Masking comes before the lock, so a long text does not hold up other threads, and each
    // destination gets the masked form.
    std::string masked = mask(text);
    std::unique_lock lock(logMutex());
    if (captureSink) {
        captureSink->append(masked);
        captureSink->push_back('\n');
        return;
    }
    // The copy keeps the function alive once the lock is gone. A sink can therefore be called from
    // several threads at once, and may still receive a line just after LogSink::set has replaced
    // it.
    if (auto sink = lineSink) {
        lock.unlock(); // the sink may take locks of its own
        (*sink)(masked);
        return;
    }
    // The newline joins the text so that one write under the lock puts out the whole line, unmixed
    // with lines from other threads.
    masked.push_back('\n');
    std::fwrite(masked.data(), 1, masked.size(), stderr);
}

// An empty function is stored as a null pointer, which sends lines back to stderr; wrapped as it
// is, it would throw when line() called it.
void LogSink::set(std::function<void(const std::string&)> sink)
{
    std::lock_guard lock(logMutex());
    lineSink
        = sink ? std::make_shared<const std::function<void(const std::string&)>>(std::move(sink)) : nullptr;
}

// Null ends the capture, and lines go to the sink or stderr again.
void Log::setCapture(std::string* sink)
{
    std::lock_guard lock(logMutex());
    captureSink = sink;
}

} // namespace platform
