#pragma once

class QQmlEngine;

// The QML engine's path into ErrorCapture: its warnings and errors are logged with the
// "UI_TOOLKIT_ERROR: " prefix instead of going straight to standard error.
class EngineErrorCapture {
public:
    static void watch(QQmlEngine& engine);
};
