// The target edit page: the selected target's motion, timing, sounds, hits,
// no-shoot and score token; Back stores them and returns to the stage.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

Item {
    id: page
    anchors.fill: parent

    component Caption: Label { color: "white"; font.pixelSize: 15; Layout.preferredWidth: 200 }

    ColumnLayout {
        anchors.centerIn: parent
        width: 560
        spacing: 10

        Label { text: "Target"; color: "white"; font.pixelSize: 26 }

        GridLayout {
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 12
            rowSpacing: 8

            Caption { text: "Motion" }
            ComboBox {
                objectName: "TargetAction"
                Layout.fillWidth: true
                model: dataContext ? dataContext.TargetActions : null
                textRole: "Name"
            }
            Caption { text: "Repeat Motion" }
            CheckBox { objectName: "RepeatAction" }
            Caption { text: "Repeat Delay (seconds)" }
            TextField { objectName: "RepeatDelay"; Layout.fillWidth: true; selectByMouse: true }
            Caption { text: "Face Sound" }
            ComboBox {
                objectName: "FaceSound"
                Layout.fillWidth: true
                model: dataContext ? dataContext.FaceSounds : null
                textRole: "Name"
            }
            Caption { text: "Hit Sound" }
            ComboBox {
                objectName: "HitSound"
                Layout.fillWidth: true
                model: dataContext ? dataContext.HitSounds : null
                textRole: "Name"
            }
            Caption { text: "Show Delay (seconds)" }
            TextField { objectName: "ShowDelay"; Layout.fillWidth: true; selectByMouse: true }
            Caption { text: "Face Time (seconds)" }
            TextField { objectName: "FaceTime"; Layout.fillWidth: true; selectByMouse: true }
            Caption { text: "Hits to Disable" }
            TextField { objectName: "RequiredHits"; Layout.fillWidth: true; selectByMouse: true }
            Caption { text: "No Shoot" }
            CheckBox { objectName: "NoShoot" }
            Caption { text: "Score Token" }
            ComboBox {
                objectName: "ScoreTokens"
                Layout.fillWidth: true
                model: dataContext ? dataContext.ScoreTokens : null
                textRole: "Name"
            }
        }

        Button {
            objectName: "BackButton"
            text: "Back"
            Layout.alignment: Qt.AlignRight
            property var events: ({ Click: "OnBackClick" })
        }
    }
}
