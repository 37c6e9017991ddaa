// The system settings page: the client tab (never shown), the ammunition of
// the five shooter positions, the range-card printer, and the way out.
// Ballistic data files (".qbl") dropped on an ammunition box become
// ammunition files.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

Item {
    id: page
    anchors.fill: parent

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        Label {
            text: "System Settings"
            font.pixelSize: 26
            color: "white"
        }

        TabBar {
            objectName: "SystemSettings"
            id: tabs
            Layout.fillWidth: true
            currentIndex: 1
            TabButton {
                objectName: "ClientSettings"
                text: "Client"
                width: visible ? implicitWidth : 0
            }
            TabButton { text: "Weapon Setup"; width: implicitWidth + 20 }
            TabButton { text: "Printer"; width: implicitWidth + 20 }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex

            Item {}

            Item {
                objectName: "WeaponSetup"
                ColumnLayout {
                    anchors.fill: parent
                    spacing: 10
                    Label {
                        text: "Ammunition of each shooter position. Drop a ballistic data file (.qbl) on a box to add it."
                        color: "#d0d0d0"
                        font.pixelSize: 14
                        wrapMode: Text.WordWrap
                        Layout.fillWidth: true
                    }
                    component ShooterRow: RowLayout {
                        property int shooter
                        spacing: 12
                        Label {
                            text: "Shooter " + shooter
                            color: "white"
                            font.pixelSize: 16
                            Layout.preferredWidth: 110
                        }
                        ComboBox {
                            objectName: "Ammunition" + shooter
                            Layout.preferredWidth: 360
                            model: dataContext ? dataContext.AmmunitionList : null
                            textRole: "Name"
                        }
                    }
                    ShooterRow { shooter: 1 }
                    ShooterRow { shooter: 2 }
                    ShooterRow { shooter: 3 }
                    ShooterRow { shooter: 4 }
                    ShooterRow { shooter: 5 }
                    Button {
                        objectName: "SaveWeaponButton"
                        text: "Save Weapon Setup"
                        property var events: ({ Click: "OnSaveWeaponClick" })
                    }
                    Item { Layout.fillHeight: true }
                }
            }

            Item {
                objectName: "PrintSettings"
                ColumnLayout {
                    anchors.fill: parent
                    spacing: 10
                    Label { text: "Range-card printer"; color: "white"; font.pixelSize: 16 }
                    ComboBox {
                        objectName: "Printers"
                        Layout.preferredWidth: 360
                        model: dataContext ? dataContext.Printers : null
                        textRole: "Name"
                    }
                    // Filled by the page when no printer can be listed.
                    Label {
                        objectName: "NoPrinterNotice"
                        visible: false
                        color: "#ffc040"
                        font.pixelSize: 14
                        wrapMode: Text.WordWrap
                        Layout.fillWidth: true
                    }
                    Button {
                        objectName: "SavePrinterButton"
                        text: "Save Printer"
                        property var events: ({ Click: "OnSavePrinterClick" })
                    }
                    Item { Layout.fillHeight: true }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            Button {
                objectName: "SaveClientButton"
                visible: false
                property var events: ({ Click: "OnSaveClientClick" })
            }
            Button {
                objectName: "ExitButton"
                text: "Exit"
                property var events: ({ Click: "OnExitClick" })
            }
        }
    }
}
