// The qualification ratings of the course: name, lower and upper score of each
// band, and what the bands are compared with. Double-click a cell to change it.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

Item {
    anchors.fill: parent

    // The three kinds of cell raise their own double-click.
    Item { id: nameCells; objectName: "RatingNames"; signal doubleClicked(); property var events: ({ MouseDoubleClick: "OnNameDoubleClick" }) }
    Item { id: lowerCells; objectName: "RatingLowerScores"; signal doubleClicked(); property var events: ({ MouseDoubleClick: "OnLowerScoreDoubleClick" }) }
    Item { id: upperCells; objectName: "RatingUpperScores"; signal doubleClicked(); property var events: ({ MouseDoubleClick: "OnUpperScoreDoubleClick" }) }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10

        Label { text: "Qualification Ratings"; font.pixelSize: 26; color: "white" }
        RowLayout {
            Label { text: "Compare the bands with"; color: "white"; font.pixelSize: 15 }
            ComboBox {
                objectName: "RatingCondition"
                Layout.preferredWidth: 240
                // The entry at index n stands for rating condition n of the course file.
                model: ["Hits", "Score"]
                property var events: ({ SelectionChanged: "OnRatingSelectionChange" })
            }
        }
        RowLayout {
            Label { text: "Name"; color: "#a8adb5"; Layout.preferredWidth: 320 }
            Label { text: "Lower score"; color: "#a8adb5"; Layout.preferredWidth: 140 }
            Label { text: "Upper score"; color: "#a8adb5"; Layout.preferredWidth: 140 }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: "#1f2227"
            border.color: "#4a4f57"
            ListView {
                objectName: "Ratings"
                anchors.fill: parent
                anchors.margins: 2
                clip: true
                currentIndex: -1
                highlightMoveDuration: 0
                highlight: Rectangle { color: "#3d6fb6" }
                model: dataContext ? dataContext.Ratings : null
                delegate: Item {
                    id: row
                    width: ListView.view.width
                    height: 32
                    component Cell: Text {
                        property Item cells
                        color: "white"
                        font.pixelSize: 15
                        verticalAlignment: Text.AlignVCenter
                        height: parent.height
                        MouseArea {
                            anchors.fill: parent
                            onClicked: row.ListView.view.currentIndex = index
                            onDoubleClicked: { row.ListView.view.currentIndex = index; parent.cells.doubleClicked() }
                        }
                    }
                    Row {
                        anchors.fill: parent
                        Cell { text: model.Name; width: 320; cells: nameCells }
                        Cell { text: model.LowerScore; width: 140; cells: lowerCells }
                        Cell { text: model.UpperScore; width: 140; cells: upperCells }
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Button { objectName: "AddRatingButton"; text: "Add"; property var events: ({ Click: "OnAddRatingClick" }) }
            Button { objectName: "DeleteRatingButton"; text: "Delete"; property var events: ({ Click: "OnDeleteRatingClick" }) }
            Item { Layout.fillWidth: true }
            Button { objectName: "RatingsBackButton"; text: "Back"; property var events: ({ Click: "OnBackClick" }) }
        }
    }
}
