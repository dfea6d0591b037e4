import QtQuick

// The Material 3 type scale. Weights: regular 400, medium 500. One instance, M3Tokens.type.
QtObject {
    readonly property font displaySmall: Qt.font({ pixelSize: 36, weight: Font.Normal })
    readonly property font headlineLarge: Qt.font({ pixelSize: 32, weight: Font.Normal })
    readonly property font headlineMedium: Qt.font({ pixelSize: 28, weight: Font.Normal })
    readonly property font headlineSmall: Qt.font({ pixelSize: 24, weight: Font.Normal })
    readonly property font titleLarge: Qt.font({ pixelSize: 22, weight: Font.Normal })
    readonly property font titleMedium: Qt.font({ pixelSize: 16, weight: Font.Medium,
                                                  letterSpacing: 0.15 })
    readonly property font titleSmall: Qt.font({ pixelSize: 14, weight: Font.Medium,
                                                 letterSpacing: 0.1 })
    readonly property font bodyLarge: Qt.font({ pixelSize: 16, weight: Font.Normal,
                                                letterSpacing: 0.5 })
    readonly property font bodyMedium: Qt.font({ pixelSize: 14, weight: Font.Normal,
                                                 letterSpacing: 0.25 })
    readonly property font bodySmall: Qt.font({ pixelSize: 12, weight: Font.Normal,
                                                letterSpacing: 0.4 })
    readonly property font labelLarge: Qt.font({ pixelSize: 14, weight: Font.Medium,
                                                 letterSpacing: 0.1 })
    readonly property font labelMedium: Qt.font({ pixelSize: 12, weight: Font.Medium,
                                                  letterSpacing: 0.5 })
    readonly property font labelSmall: Qt.font({ pixelSize: 11, weight: Font.Medium,
                                                 letterSpacing: 0.5 })
}
