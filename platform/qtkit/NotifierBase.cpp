/*
 * Looks the named property up in the object's meta-object and raises its signals directly, so
 * listeners connected directly have run before the call returns. A name that is no property still
 * raises propertyChanged.
 */
#include "platform/qtkit/NotifierBase.h"

#include <QMetaMethod>
#include <QMetaProperty>

namespace kit {

NotifierBase::~NotifierBase() = default;

void NotifierBase::notifyPropertyChanged(const char* name) {
    const QMetaObject* meta = metaObject();
    const int index = meta->indexOfProperty(name);
    if (index >= 0) {
        QMetaMethod notify = meta->property(index).notifySignal();
        // The call passes no arguments, so a NOTIFY signal with parameters is not raised here.
        if (notify.isValid() && isSignalConnected(notify) && notify.parameterCount() == 0) {
            notify.invoke(this, Qt::DirectConnection);
        }
    }
    static const QMetaMethod event = QMetaMethod::fromSignal(&NotifierBase::propertyChanged);
    if (isSignalConnected(event)) emit propertyChanged(QString::fromUtf8(name));
}

}  // namespace kit
