# Runs the program headless with a snapshot of its first screen and checks that the PNG
# is there with the screen's size in pixels.
# -DPROGRAM=kestrava -DBUNDLE=dir -DWORK=dir -DWIDTH=pixels -DHEIGHT=pixels
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(snapshot ${WORK}/first-screen.png)

execute_process(
    COMMAND ${PROGRAM} --bundle ${BUNDLE} --home ${WORK}/home --headless --snapshot ${snapshot} --after 0.5
    RESULT_VARIABLE status
    TIMEOUT 60)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the program ended with ${status}")
endif()
if(NOT EXISTS ${snapshot})
    message(FATAL_ERROR "no snapshot at ${snapshot}")
endif()

# The PNG signature, then the IHDR chunk: its length and type, the width and the height.
file(READ ${snapshot} header LIMIT 24 HEX)
string(SUBSTRING "${header}" 0 16 signature)
string(SUBSTRING "${header}" 24 8 chunk)
string(SUBSTRING "${header}" 32 8 widthHex)
string(SUBSTRING "${header}" 40 8 heightHex)
if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT chunk STREQUAL "49484452")
    message(FATAL_ERROR "${snapshot} is not a PNG file")
endif()
math(EXPR width "0x${widthHex}")
math(EXPR height "0x${heightHex}")
if(NOT width EQUAL WIDTH OR NOT height EQUAL HEIGHT)
    message(FATAL_ERROR "the snapshot is ${width}x${height} pixels, the screen ${WIDTH}x${HEIGHT}")
endif()
