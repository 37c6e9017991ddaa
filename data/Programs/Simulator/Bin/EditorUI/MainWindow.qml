// The course editor's window: every editing page as a named element (one shown
// at a time) and the three dialogs shared by the pages.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnels 1.0 as Varnels

Item {
    id: root
    anchors.fill: parent
    property string title: "Course Editor"
    property int windowWidth: 1280
    property int windowHeight: 800

    Rectangle {
        anchors.fill: parent
        color: "#2b2f36"
    }

    Varnels.CourseSelection {
        objectName: "CourseSelection"
        anchors.fill: parent
        visible: true
    }
    Item { objectName: "CourseEdit"; anchors.fill: parent; visible: false }
    Varnels.StageSelection { objectName: "StageSelection"; anchors.fill: parent; visible: false }
    Varnels.StageEdit { objectName: "StageEdit"; anchors.fill: parent; visible: false }
    Item {
        objectName: "MediaPreview"
        anchors.fill: parent
        visible: false
        Varnels.MediaViewer { objectName: "MediaViewer"; x: 160; y: 20; width: 960; height: 540 }
        Varnels.Timeline { objectName: "Timeline"; x: 160; y: 580; width: 960; height: 40 }
    }
    Varnels.TargetEdit { objectName: "TargetEdit"; anchors.fill: parent; visible: false }
    Varnels.InstructionEdit { objectName: "InstructionEdit"; anchors.fill: parent; visible: false }
    Varnels.RatingsEdit { objectName: "RatingsEdit"; anchors.fill: parent; visible: false }

    component DialogFrame: Rectangle {
        anchors.fill: parent
        color: "#80000000"
        visible: false
        // Clicks outside the box do not reach the page under it.
        MouseArea { anchors.fill: parent; hoverEnabled: true }
    }
    component DialogBox: Rectangle {
        anchors.centerIn: parent
        width: 460
        height: 170
        radius: 6
        color: "#f0f0f0"
        border.color: "#505050"
    }

    DialogFrame {
        objectName: "ConfirmationDialog"
        DialogBox {
            Text {
                objectName: "ConfirmationMessage"
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
                wrapMode: Text.WordWrap
                font.pixelSize: 16
            }
            Row {
                anchors { right: parent.right; bottom: parent.bottom; margins: 16 }
                spacing: 10
                Button { objectName: "YesButton"; text: "Yes"; property var events: ({ Click: "OnYesClick" }) }
                Button { objectName: "NoButton"; text: "No"; property var events: ({ Click: "OnNoClick" }) }
            }
        }
    }

    DialogFrame {
        objectName: "InfoDialog"
        DialogBox {
            Text {
                objectName: "InfoMessage"
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
                wrapMode: Text.WordWrap
                font.pixelSize: 16
            }
            Button {
                objectName: "InfoButton"
                text: "OK"
                anchors { right: parent.right; bottom: parent.bottom; margins: 16 }
                property var events: ({ Click: "OnInfoButtonClick" })
            }
        }
    }

    DialogFrame {
        objectName: "InputDialog"
        DialogBox {
            Text {
                objectName: "InputMessage"
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
                wrapMode: Text.WordWrap
                font.pixelSize: 16
            }
            TextField {
                objectName: "InputText"
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 20 }
            }
            Row {
                anchors { right: parent.right; bottom: parent.bottom; margins: 16 }
                spacing: 10
                Button { objectName: "OKButton"; text: "OK"; property var events: ({ Click: "OnOKClick" }) }
                Button { objectName: "CancelButton"; text: "Cancel"; property var events: ({ Click: "OnCancelClick" }) }
            }
        }
    }
}
