// The instructions of one stage: the lines shown before it starts, and the delay.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

Item {
    anchors.fill: parent

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10

        Label { text: "Instructions"; font.pixelSize: 26; color: "white" }
        Label { text: "Double-click a line to change it."; color: "#a8adb5"; font.pixelSize: 13 }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: "#1f2227"
            border.color: "#4a4f57"
            ListView {
                objectName: "Instructions"
                id: lines
                anchors.fill: parent
                anchors.margins: 2
                clip: true
                currentIndex: -1
                highlightMoveDuration: 0
                highlight: Rectangle { color: "#3d6fb6" }
                model: dataContext ? dataContext.Instructions : null
                signal doubleClicked()
                property var events: ({ MouseDoubleClick: "OnInstructionDoubleClick" })
                delegate: ItemDelegate {
                    width: ListView.view.width
                    height: 32
                    contentItem: Text { text: model.Text; color: "white"; font.pixelSize: 15; verticalAlignment: Text.AlignVCenter; elide: Text.ElideRight }
                    background: Item {}
                    onClicked: ListView.view.currentIndex = index
                    onDoubleClicked: { ListView.view.currentIndex = index; lines.doubleClicked() }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Button { objectName: "AddInstructionButton"; text: "Add"; property var events: ({ Click: "OnAddInstructionClick" }) }
            Button { objectName: "DeleteInstructionButton"; text: "Delete"; property var events: ({ Click: "OnDeleteInstructionClick" }) }
            Label { text: "Delay (seconds)"; color: "white"; font.pixelSize: 15 }
            TextField { objectName: "InstructionDelay"; Layout.preferredWidth: 140 }
            Item { Layout.fillWidth: true }
            Button { objectName: "InstructionsBackButton"; text: "Back"; property var events: ({ Click: "OnBackClick" }) }
        }
    }
}
