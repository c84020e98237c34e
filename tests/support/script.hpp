// A scripted user: a list of steps, each the text the program shows when it
// waits for the keyboard and the keys typed then (in the key script of
// platform/key.hpp, "10000<ret>"). One script drives a program on the fake
// terminal (ScriptPlayer) or on a real one in tmux (playInTmux).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake.hpp"
#include "platform/key.hpp"
#include "platform/screen.hpp"
#include "support/tmux.hpp"

namespace vel::testing {

struct Step {
  std::string shows;
  std::string keys;
};

inline std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Plays a script on the fake terminal: whenever the program has read every
// key typed so far, the next step's text must be shown (on the cursor's row
// during a line input, anywhere on the screen during a key wait) and its keys
// are typed. The screen of every step is kept.
class ScriptPlayer {
 public:
  void play(platform::FakeTerminal& terminal, std::vector<Step> steps) {
    steps_ = std::move(steps);
    next_ = 0;
    shots.clear();
    missing.clear();
    terminal.onEmpty = [this](platform::FakeTerminal& t) {
      if (next_ >= steps_.size() || !missing.empty()) return;
      const Step& step = steps_[next_];
      if (!shows(t.shown, step.shows)) {
        missing = "step " + std::to_string(next_) + " \"" + step.shows + "\" not shown on\n" +
                  t.shown.text();
        return;
      }
      shots.push_back(t.shown);
      ++next_;
      t.type(step.keys);
    };
  }
  // The script was followed to its end.
  void expectFinished() const {
    EXPECT_EQ(missing, "");
    EXPECT_EQ(next_, steps_.size()) << "steps taken of the script";
  }
  // The screen at the step that showed `text` (the last such step).
  const platform::Screen* shotOf(const std::string& text) const {
    for (std::size_t i = shots.size(); i-- > 0;)
      if (steps_[i].shows == text) return &shots[i];
    return nullptr;
  }

  // The screen at each step, in the order of the script.
  std::vector<platform::Screen> shots;
  // The first step whose text was not shown, with the screen there.
  std::string missing;

 private:
  static bool shows(const platform::Screen& s, const std::string& text) {
    if (s.cursorVisible) return s.rowText(s.cursorRow).find(text) != std::string::npos;
    return s.text().find(text) != std::string::npos;
  }

  std::vector<Step> steps_;
  std::size_t next_ = 0;
};

// The tmux names of a key script's keys: runs of characters as one literal
// text (PC characters in UTF-8), named keys as tmux names them ("Enter",
// "S-F2", "C-End"). Each item: {literal?, text}.
struct TmuxKey {
  bool literal;
  std::string text;
};
inline std::vector<TmuxKey> tmuxKeys(const std::string& script) {
  using platform::KeyCode;
  std::vector<TmuxKey> out;
  for (const platform::Key& k : platform::parseKeys(script)) {
    if (k.code == KeyCode::Char) {
      const std::string text = platform::pcToUtf8(k.ch);
      if (!out.empty() && out.back().literal)
        out.back().text += text;
      else
        out.push_back({true, text});
      continue;
    }
    struct Name {
      KeyCode code;
      const char* tmux;
    };
    static constexpr Name kNames[] = {
        {KeyCode::Enter, "Enter"}, {KeyCode::Tab, "Tab"},    {KeyCode::Backspace, "BSpace"},
        {KeyCode::Esc, "Escape"},  {KeyCode::Break, "C-c"},  {KeyCode::F1, "F1"},
        {KeyCode::F2, "F2"},       {KeyCode::F3, "F3"},      {KeyCode::F4, "F4"},
        {KeyCode::F5, "F5"},       {KeyCode::F6, "F6"},      {KeyCode::F7, "F7"},
        {KeyCode::F8, "F8"},       {KeyCode::F9, "F9"},      {KeyCode::F10, "F10"},
        {KeyCode::Up, "Up"},       {KeyCode::Down, "Down"},  {KeyCode::Left, "Left"},
        {KeyCode::Right, "Right"}, {KeyCode::Home, "Home"},  {KeyCode::End, "End"},
        {KeyCode::PgUp, "PPage"},  {KeyCode::PgDn, "NPage"}, {KeyCode::Ins, "IC"},
        {KeyCode::Del, "DC"}};
    std::string name;
    for (const Name& n : kNames)
      if (n.code == k.code) name = n.tmux;
    if (name.empty()) {
      ADD_FAILURE() << "no tmux name for " << k.toString();
      continue;
    }
    if (k.modifiers & platform::kCtrl) name = "C-" + name;
    if (k.modifiers & platform::kAlt) name = "M-" + name;
    if (k.modifiers & platform::kShift) name = "S-" + name;
    out.push_back({false, name});
  }
  return out;
}

// Types a key script into tmux.
inline void typeInTmux(TmuxSession& t, const std::string& script) {
  for (const TmuxKey& k : tmuxKeys(script)) {
    if (k.literal)
      t.sendLiteral(k.text);
    else
      t.sendKeys(k.text);
  }
}

// Plays a script in tmux: each step's text is waited for anywhere on the
// window, then its keys are typed. A fatal failure names the step not shown.
inline void playInTmux(TmuxSession& t, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    ASSERT_TRUE(t.waitFor(step.shows)) << "\"" << step.shows << "\" not shown on\n" << t.capture();
    typeInTmux(t, step.keys);
  }
}

}  // namespace vel::testing
