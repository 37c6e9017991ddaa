// The system settings editor's application: opens its main window.
import Varnels 1.0 as Varnels

Varnels.App {
    startupUri: "MainWindow.qml"
}
