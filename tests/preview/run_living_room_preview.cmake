# A living room as an editor saves it, with the CD List device added by carousix-ccf cdlist, then
# previewed: the home list's device ("Home"), to which the other devices' Left keys jump, is
# listed and the page starts on its panel, with no --force.
#
# The configuration is examples/base.csf with a home list and hard keys, compiled with the real
# carousix-ccf; the CD list is the example's.
#
#   cmake -DCAROUSIX_CCF=<binary> -DCAROUSIX_PREVIEW=<binary> -DSOURCE=<source tree>
#         -DWORK=<scratch folder> -P run_living_room_preview.cmake

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# The devices' keys as an editor writes them: all seven, most of them with empty lists.
function(hard_keys left_label right_label right_device out)
  set(${out} "\t\tLeft(\"${left_label}\")\n\t\t{\n\t\t\tJumpDevicePanel(\"Home\", \"Home\");\n\t\t}\n\t\tRight(\"${right_label}\")\n\t\t{\n\t\t\tJumpDevicePanel(\"${right_device}\", \"Main\");\n\t\t}\n" PARENT_SCOPE)
endfunction()
set(empty_keys "\t\tVol-()\n\t\t{\n\t\t}\n\t\tVol+()\n\t\t{\n\t\t}\n\t\tChan-()\n\t\t{\n\t\t}\n\t\tChan+()\n\t\t{\n\t\t}\n\t\tMute()\n\t\t{\n\t\t}\n")
set(home_list [=[
	Home()
	{
		Device("Home")
		{
			Panel("Home")
			{
				Button("CD",10,10,100,40,30)
				{
					Action()
					{
						JumpDevicePanel("CD", "Main");
					}
				}
				Button("Amplifier",10,60,100,40,31)
				{
					Action()
					{
						JumpDevicePanel("Amplifier", "Main");
					}
				}
			}
		}
	}
]=])
file(READ "${SOURCE}/examples/base.csf" csf)
string(REPLACE "Pronto(\"Living Room\")\n{\n" "Pronto(\"Living Room\")\n{\n${home_list}" csf "${csf}")
hard_keys("Home" "Amp" "Amplifier" cd_keys)
string(REPLACE "\tDevice(\"CD\")\n\t{\n" "\tDevice(\"CD\")\n\t{\n${cd_keys}${empty_keys}" csf "${csf}")
hard_keys("Home" "CD" "CD" amplifier_keys)
string(REPLACE "\tDevice(\"Amplifier\")\n\t{\n"
               "\tDevice(\"Amplifier\")\n\t{\n${amplifier_keys}${empty_keys}" csf "${csf}")
file(WRITE "${WORK}/living-room.csf" "${csf}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE stdout
                  ERROR_VARIABLE stderr TIMEOUT 60)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}: status ${status}\n${stdout}${stderr}")
  endif()
  set(stdout "${stdout}" PARENT_SCOPE)
  set(stderr "${stderr}" PARENT_SCOPE)
endfunction()

run("${CAROUSIX_CCF}" compile "${WORK}/living-room.csf" "${WORK}/living-room.ccf")
run("${CAROUSIX_CCF}" cdlist "${SOURCE}/examples/cdlist.txt" "${WORK}/living-room.ccf"
    "${WORK}/living-room-with-cds.ccf")
set(page "${WORK}/page.html")
run("${CAROUSIX_PREVIEW}" "${WORK}/living-room-with-cds.ccf" "${page}")
if(NOT stdout STREQUAL "Preview written to ${page}\n" OR NOT stderr STREQUAL "")
  message(FATAL_ERROR "standard output:\n${stdout}standard error:\n${stderr}")
endif()

# The page's head, up to its pictures: the four devices, their keys resolved, the start panel.
file(READ "${page}" html)
string(REGEX MATCH "id=\"carousix-data\">([^\n]*),\"pictures\":" head "${html}")
set(head "${CMAKE_MATCH_1}")
set(expected_file "${CMAKE_CURRENT_LIST_DIR}/living-room-head.json")
file(READ "${expected_file}" expected)
string(STRIP "${expected}" expected)
if(NOT head STREQUAL expected)
  file(WRITE "${WORK}/head.json" "${head}\n")
  message(FATAL_ERROR "The page's head differs from ${expected_file}: see ${WORK}/head.json")
endif()
