/*
 * Builds a grid of key buttons for one plane and turns taps into calls on the shared Keyboard.
 * startFor(), showPlane() and shift change the state, then rebuild() takes key descriptions from
 * rowsOf() and makes a button for each. rows_ and buttons_ share the same indices, which
 * layoutSubviews() relies on to size the keys. A tap runs pressed(), which may rebuild the grid
 * from inside the button's own action.
 */
#include "platform/ui/SystemKeysView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace platform {

namespace {

// rowsOf() reads exactly three rows from each plane's table.
constexpr const char* kLetterRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
constexpr const char* kNumberRows[] = {"1234567890", "-/:;()$&@\"", ".,?!'"};
// Characters beyond ASCII are written as whole UTF-8 sequences, one key each.
const std::vector<std::string> kSymbolRows[] = {
    {"[", "]", "{", "}", "#", "%", "^", "*", "+", "="},
    {"_", "\\", "|", "~", "<", ">", "€", "£", "¥", "·"},
    {".", ",", "?", "!", "'"},
};

// Makes one key per byte, so it suits ASCII rows only; a longer UTF-8 sequence would be cut apart.
std::vector<std::string> systemKeysSplit(const char* row)
{
    std::vector<std::string> keys;
    for (const char* c = row; *c; ++c)
        keys.emplace_back(1, *c);
    return keys;
}

// Changes only a to z and leaves other bytes as they are.
std::string systemKeysUpper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

} // namespace

SystemKeysView::SystemKeysView()
{
    setAccessibilityIdentifier("systemKeyboard");
    setBackgroundColor(Color(0.82, 0.84, 0.86));
    rebuild();
}

std::string SystemKeysView::returnTitle(ReturnKeyType type)
{
    switch (type) {
    case ReturnKeyType::Go:
        return "前往";
    case ReturnKeyType::Google:
    case ReturnKeyType::Search:
    case ReturnKeyType::Yahoo:
        return "搜索";
    case ReturnKeyType::Join:
        return "加入";
    case ReturnKeyType::Next:
        return "下一项";
    case ReturnKeyType::Route:
        return "路线";
    case ReturnKeyType::Send:
        return "发送";
    case ReturnKeyType::Done:
        return "完成";
    case ReturnKeyType::EmergencyCall:
        return "紧急呼叫";
    case ReturnKeyType::Default:
        break;
    }
    // Reached for Default and for any value without a case of its own.
    return "换行";
}

void SystemKeysView::startFor(KeyboardType type, ReturnKeyType returnKey)
{
    returnKey_ = returnKey;
    shifted_ = false;
    // These types only choose the opening plane; the plane switch still leads to the others.
    const bool digits = type == KeyboardType::NumberPad || type == KeyboardType::PhonePad
        || type == KeyboardType::DecimalPad || type == KeyboardType::NumbersAndPunctuation;
    plane_ = digits ? Plane::Numbers : Plane::Letters;
    rebuild();
}

// Drops shift, so coming back to the letters starts in lower case. The return key type is kept,
// and with it the key's title.
void SystemKeysView::showPlane(Plane plane)
{
    plane_ = plane;
    shifted_ = false;
    rebuild();
}

// Gives four rows: three of characters, the third with a function key at each end, and a bottom
// row of plane switch, space and return.
std::vector<std::vector<SystemKeysView::Key>> SystemKeysView::rowsOf(Plane plane) const
{
    using Kind = Key::Kind;
    std::vector<std::vector<Key>> rows;
    for (int r = 0; r < 3; ++r) {
        std::vector<std::string> texts;
        if (plane == Plane::Letters)
            texts = systemKeysSplit(kLetterRows[r]);
        else if (plane == Plane::Numbers)
            texts = systemKeysSplit(kNumberRows[r]);
        else
            texts = kSymbolRows[r];
        std::vector<Key> row;
        // Shift changes the text itself, so the label and what the key types stay the same.
        for (const std::string& text : texts)
            row.push_back({Kind::Character, plane == Plane::Letters && shifted_ ? systemKeysUpper(text) : text});
        rows.push_back(std::move(row));
    }
    // The third row: shift (letters) or the other plane of signs, then delete.
    if (plane == Plane::Letters)
        rows[2].insert(rows[2].begin(), Key{Kind::Shift, "⇧"});
    else if (plane == Plane::Numbers)
        rows[2].insert(rows[2].begin(), Key{Kind::PlaneSwitch, "#+=", Plane::Symbols});
    else
        rows[2].insert(rows[2].begin(), Key{Kind::PlaneSwitch, "123", Plane::Numbers});
    rows[2].push_back(Key{Kind::Delete, "⌫"});
    // The order matters: layoutSubviews() gives these three keys their widths by position.
    rows.push_back({plane == Plane::Letters ? Key{Kind::PlaneSwitch, "123", Plane::Numbers}
                                            : Key{Kind::PlaneSwitch, "ABC", Plane::Letters},
        Key{Kind::Space, "空格"}, Key{Kind::Return, returnTitle(returnKey_)}});
    return rows;
}

void SystemKeysView::rebuild()
{
    for (const auto& row : buttons_)
        for (const auto& button : row)
            button->removeFromSuperview();
    // A key's own press may rebuild the plane: its button lives on until the next rebuild.
    retired_ = std::move(buttons_);
    // Makes sure buttons_ is empty after the move, before the new rows are appended.
    buttons_.clear();
    rows_ = rowsOf(plane_);
    for (const auto& row : rows_) {
        std::vector<std::shared_ptr<Button>> buttonRow;
        for (const Key& key : row) {
            auto button = std::make_shared<Button>(ButtonType::Custom);
            // Character keys and space are white and the others grey, except that shift turns
            // white while it is on.
            const bool function = key.kind != Key::Kind::Character && key.kind != Key::Kind::Space;
            button->setBackgroundColor(
                function && !(key.kind == Key::Kind::Shift && shifted_) ? Color(0.67, 0.70, 0.74) : Color::white());
            button->layer().cornerRadius = 5;
            button->setTitle(key.text);
            button->setTitleColor(Color::black());
            button->titleLabel()->setFont(Font::systemFont(key.kind == Key::Kind::Character ? 18 : 14));
            // A letter keeps its name under shift: "key-a" types "a" or "A".
            std::string name = key.text;
            if (key.kind == Key::Kind::Character)
                for (char& c : name)
                    if (c >= 'A' && c <= 'Z')
                        c = static_cast<char>(c - 'A' + 'a');
            button->setAccessibilityIdentifier("key-" + name);
            // The key is captured by value because rebuild() replaces rows_ while this action may
            // still be running.
            button->addAction(ControlEvent::TouchUpInside, [this, key](Control&) { pressed(key); }, this);
            addSubview(button);
            buttonRow.push_back(std::move(button));
        }
        buttons_.push_back(std::move(buttonRow));
    }
    setNeedsLayout();
}

void SystemKeysView::layoutSubviews()
{
    View::layoutSubviews();
    const Rect b = bounds();
    const double gap = 6;
    const double unit = b.width() / 10; // one character key with its gap
    // Four rows with a gap above each and one below the last: a height of 216 gives (216 - 6) / 4
    // - 6 = 46.5.
    const double keyH = (b.height() - gap) / 4 - gap;
    for (size_t r = 0; r < buttons_.size(); ++r) {
        const auto& row = rows_[r];
        const double y = gap + double(r) * (keyH + gap);
        if (r == 3) {
            // Plane switch, space, return: a quarter, a half, a quarter.
            const double widths[] = {b.width() * 0.25, b.width() * 0.5, b.width() * 0.25};
            double x = 0;
            for (size_t i = 0; i < buttons_[r].size() && i < 3; ++i) {
                buttons_[r][i]->setFrame(Rect(x + gap / 2, y, widths[i] - gap, keyH));
                x += widths[i];
            }
            continue;
        }
        // Character keys share one width; shift / plane switch and delete take
        // what is left at the two ends.
        size_t characters = 0;
        for (const Key& key : row)
            characters += key.kind == Key::Kind::Character;
        // At 320 wide a key's share is 32, gap included. The maximum with 1 avoids dividing by
        // zero in a row without characters.
        const double keyW = std::min(unit, b.width() / double(std::max<size_t>(characters, 1)));
        // Seven letters at 320 wide take 224, which leaves 48 for shift and 48 for delete.
        const double sideW = (b.width() - keyW * double(characters)) / 2;
        // A row of characters alone is centred: nine letters at 320 wide start at 16. Otherwise
        // the end keys fill the sides and the row starts at 0.
        double x = characters == row.size() ? sideW : 0;
        for (size_t i = 0; i < row.size(); ++i) {
            const double w = row[i].kind == Key::Kind::Character ? keyW : sideW;
            // Keeps a key at least one point wide when the gap would use up its share.
            buttons_[r][i]->setFrame(Rect(x + gap / 2, y, std::max(w - gap, 1.0), keyH));
            x += w;
        }
    }
}

void SystemKeysView::pressed(const Key& key)
{
    Keyboard& keyboard = Keyboard::sharedKeyboard();
    switch (key.kind) {
    case Key::Kind::Character:
        keyboard.type(key.text);
        // Shift lasts for one character. The text is typed before the rebuild brings the
        // lower-case keys back.
        if (shifted_) {
            shifted_ = false;
            rebuild();
        }
        break;
    case Key::Kind::Shift:
        shifted_ = !shifted_;
        rebuild();
        break;
    case Key::Kind::Delete:
        keyboard.deleteBackward();
        break;
    case Key::Kind::PlaneSwitch:
        showPlane(key.target);
        break;
    case Key::Kind::Space:
        keyboard.type(" ");
        break;
    case Key::Kind::Return:
        keyboard.pressReturn();
        break;
    }
}

} // namespace platform
