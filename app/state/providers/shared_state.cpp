/*
 * Hands a SharedState built at start-up to QML as its singleton. attach stores the pointer as a
 * dynamic property on the engine, and the factory create reads it back.
 */
#include "providers/shared_state.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QVariant>

namespace {
constexpr const char* kEngineProperty = "zuvoSharedState";
}

SharedState::SharedState(Holders holders, QObject* parent) : QObject(parent), holders_(holders) {}

void SharedState::attach(QQmlEngine& engine, SharedState& state) {
    engine.setProperty(kEngineProperty, QVariant::fromValue(&state));
}

SharedState* SharedState::create(QQmlEngine* qmlEngine, QJSEngine*) {
    auto* state = qmlEngine->property(kEngineProperty).value<SharedState*>();
    // If attach has not run, the property is empty and the view gets a null singleton.
    if (state == nullptr) {
        qWarning("SharedState used by a view before the start-up code attached it to the engine.");
        return nullptr;
    }
    // The engine must not delete what it merely shows.
    QJSEngine::setObjectOwnership(state, QJSEngine::CppOwnership);
    return state;
}
