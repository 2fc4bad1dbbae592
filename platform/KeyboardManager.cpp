/*
 * Returns the single shared manager, created on first call with updates disabled.
 */
#include "platform/KeyboardManager.h"

KeyboardManager& KeyboardManager::sharedManager()
{
    static KeyboardManager manager;
    return manager;
}
