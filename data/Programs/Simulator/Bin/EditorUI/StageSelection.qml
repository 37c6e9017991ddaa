// The course page: the course's own fields on the left, its stages on the
// right, save and leave below.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

Item {
    id: page
    anchors.fill: parent

    component FieldLabel: Label { color: "white"; font.pixelSize: 15 }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10

        Label { text: "Course"; font.pixelSize: 26; color: "white" }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 20

            GridLayout {
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 520
                columns: 2
                columnSpacing: 10
                rowSpacing: 8

                FieldLabel { text: "Name" }
                TextField {
                    objectName: "CourseName"
                    Layout.fillWidth: true
                    property var events: ({ TextChanged: "OnNameChange" })
                }
                FieldLabel { text: "Description" }
                TextField {
                    objectName: "CourseDescription"
                    Layout.fillWidth: true
                    property var events: ({ TextChanged: "OnDescriptionChange" })
                }
                FieldLabel { text: "Passing score" }
                TextField {
                    objectName: "PassingScore"
                    Layout.preferredWidth: 120
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                }
                FieldLabel { text: "Pass when" }
                ComboBox {
                    objectName: "PassingScoreCondition"
                    Layout.fillWidth: true
                    // The entry at index n stands for score condition n of the course file.
                    model: ["No pass or fail", "Hits reach the passing score", "Score reaches the passing score"]
                    property var events: ({ SelectionChanged: "OnScoreConditionChange" })
                }
                FieldLabel { text: "Screen size" }
                CheckBox {
                    objectName: "ScreenSizeIcon"
                    text: "Use the default screen size"
                    property var events: ({ Click: "OnScreenSizeButton" })
                }
                FieldLabel { text: "Range card" }
                ComboBox {
                    objectName: "RangeCard"
                    Layout.fillWidth: true
                    model: dataContext ? dataContext.RangeCards : null
                    textRole: "Name"
                    property var events: ({ SelectionChanged: "OnRangeCardChange" })
                }
                FieldLabel { text: "Lighting" }
                ComboBox {
                    objectName: "LightingCondition"
                    Layout.fillWidth: true
                    model: dataContext ? dataContext.LightingConditions : null
                    textRole: "Condition"
                    property var events: ({ SelectionChanged: "OnLightingConditionChange" })
                }
                FieldLabel { text: "Media" }
                ComboBox {
                    objectName: "Media"
                    Layout.fillWidth: true
                    model: dataContext ? dataContext.Media : null
                    textRole: "Name"
                    property var events: ({ SelectionChanged: "OnMediaChange" })
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                FieldLabel { text: "Stages" }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        color: "#1f2227"
                        border.color: "#4a4f57"
                        ListView {
                            objectName: "Stages"
                            id: stageList
                            anchors.fill: parent
                            anchors.margins: 2
                            clip: true
                            currentIndex: -1
                            highlightMoveDuration: 0
                            highlight: Rectangle { color: "#3d6fb6" }
                            model: dataContext ? dataContext.Stages : null
                            signal doubleClicked()
                            property var events: ({ MouseDoubleClick: "OnStageNameDoubleClick" })
                            delegate: ItemDelegate {
                                width: ListView.view.width
                                height: 32
                                contentItem: Text { text: model.Name; color: "white"; font.pixelSize: 15; verticalAlignment: Text.AlignVCenter }
                                background: Item {}
                                onClicked: ListView.view.currentIndex = index
                                onDoubleClicked: { ListView.view.currentIndex = index; stageList.doubleClicked() }
                            }
                        }
                    }
                    // The buttons keep their own width: a column of filling
                    // buttons would otherwise take the row from the list.
                    ColumnLayout {
                        Layout.alignment: Qt.AlignTop
                        Layout.fillWidth: false
                        Layout.preferredWidth: 140
                        Button { objectName: "UpIcon"; text: "Up"; Layout.fillWidth: true; property var events: ({ Click: "OnUpButton" }) }
                        Button { objectName: "DownIcon"; text: "Down"; Layout.fillWidth: true; property var events: ({ Click: "OnDownButton" }) }
                        Button { objectName: "AddIcon"; text: "Add"; Layout.fillWidth: true; property var events: ({ Click: "OnAddButton" }) }
                        Button { objectName: "DuplicateIcon"; text: "Duplicate"; Layout.fillWidth: true; property var events: ({ Click: "OnDuplicateButton" }) }
                        Button { objectName: "DeleteIcon"; text: "Delete"; Layout.fillWidth: true; property var events: ({ Click: "OnDeleteButton" }) }
                    }
                }
                RowLayout {
                    Button { objectName: "AddButton"; text: "Add Stage"; property var events: ({ Click: "OnAddClick" }) }
                    Button { objectName: "EditButton"; text: "Edit Stage"; property var events: ({ Click: "OnEditClick" }) }
                    Button { objectName: "DeleteButton"; text: "Delete Stage"; property var events: ({ Click: "OnDeleteClick" }) }
                    Button { objectName: "EditInstructionsButton"; text: "Instructions"; property var events: ({ Click: "OnEditInstructionsClick" }) }
                    Button { objectName: "EditRatingsButton"; text: "Ratings"; property var events: ({ Click: "OnEditRatingsClick" }) }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            Button { objectName: "SaveCourseButton"; text: "Save Course"; property var events: ({ Click: "OnSaveClick" }) }
            Button { objectName: "LeaveCourseButton"; text: "Back"; property var events: ({ Click: "OnCancelClick" }) }
        }
    }
}
