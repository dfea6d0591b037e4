#pragma once

#include <QStringList>

// Every text ID the screens may look up with qtTrId()/qsTrId(), in catalogue order.
QStringList textCatalogueIds();
