set terminal emf color size 320,240 font "DejaVu Sans,10"
set output 'gnuplot-plot.emf'
set samples 24
set title "Waves"
unset key
plot sin(x) with lines lw 2
