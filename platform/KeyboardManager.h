#pragma once

// Keeps the focused field above the on-screen keyboard on a phone. The
// desktop has no on-screen keyboard, so installing it changes nothing.
class KeyboardManager
{
public:
    static KeyboardManager& sharedManager();

    void setEnable(bool enable) { m_enabled = enable; }
    bool isEnabled() const { return m_enabled; }

private:
    KeyboardManager() = default;
    bool m_enabled = false;
};
