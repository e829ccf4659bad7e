# The code page 852 terminal launcher, the installation and the Debian
# package. Included at the end of the top-level CMakeLists.txt, when every
# program's folder has been added: whatever programs exist are installed.
add_subdirectory(cp852term)
